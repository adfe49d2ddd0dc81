#pragma once
// Filling a new editor from an import plug-in's record. The record's poles
// stay the plug-in's: they are copied, never kept, changed or freed here.
#include "document/editdocument.h"
#include "document/plugindata.h"

namespace rk {

// Takes the record's work properties and copies its poles (group members
// too) into the document, then appends one empty pole and makes it
// current. The caption, WorkWidth and WorkPitch are then what the window's
// width and pitch boxes show. False at the first pole that cannot be added
// (the document is full) or copied; the poles copied until then stay. A
// record with an unknown work type is refused before anything changes.
// `full`, when given, tells whether it stopped because the document is full.
bool LoadDocument(EditDocument& doc, const PluginData& record, bool* full = nullptr);

// Makes target a copy of source: the pole's properties and every item, the
// pictures as one-bit copies. Generated items the source carries (its
// text lines, dividing and split lines ...) take the place of the target's
// own items of the same tag. False when an item cannot be made.
bool CopyLoadedPole(KDat& target, KDat& source);

} // namespace rk
