#pragma once
// The work-property change of a document: the new-data wizard as the work's
// property dialog, and the change applied on OK.
#include <functional>
#include <string>

class QWidget;

namespace rk {

class EditDocument;
class Glyphset;
struct Settings;

// What the property panel shows for the current pole: its font, size,
// dividing line and direction go into the dialog with the document's work.
struct PanelChoice {
    std::string FontName; // CP932
    int FontSizeIndex = 0;
    int DividingLine = 0;
    bool Vertical = false;
};

// Shows the dialog filled from the document and the panel; OK writes its
// values into the document and marks it modified. True on OK. `help` shows
// a help topic for the dialog, which owns the help window it opens.
bool RunWorkProperties(EditDocument& doc, const PanelChoice& panel, const Settings& settings,
                       const Glyphset* glyphsets, std::function<void(int topic, QWidget* owner)> help,
                       QWidget* owner);

} // namespace rk
