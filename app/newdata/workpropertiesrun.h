#pragma once
// The work-property change of a document: the new-data wizard as the work's
// property dialog, and the change applied on OK.
#include "app/properties/logic/panelchoice.h"

#include <functional>

class QWidget;

namespace rk {

class EditDocument;
class Glyphset;
struct Settings;

// Shows the dialog filled from the document and what the property panel
// shows for its current pole; OK writes its
// values into the document and marks it modified. True on OK. `help` shows
// a help topic for the dialog, which owns the help window it opens.
bool RunWorkProperties(EditDocument& doc, const PanelChoice& panel, const Settings& settings,
                       const Glyphset* glyphsets, std::function<void(int topic, QWidget* owner)> help,
                       QWidget* owner);

} // namespace rk
