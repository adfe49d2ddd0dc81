#pragma once
// The New command's wizard run: the new-data wizard, and on OK a document
// made from its values, ready for an editor.
#include <functional>
#include <memory>

class QWidget;

namespace rk {

class EditDocument;
class Glyphset;
struct Settings;

// Shows the wizard captioned "新規作成". On OK returns the new document,
// captioned "新規" and `number`, which then counts on, with its first pole
// current. Null on Cancel, and when memory runs out (the operator is told).
// `help` shows a help topic for the wizard, which owns the window it opens.
std::unique_ptr<EditDocument> RunNewDocument(const Settings& settings, const Glyphset* glyphsets, int& number,
                                             std::function<void(int topic, QWidget* owner)> help,
                                             QWidget* owner);

} // namespace rk
