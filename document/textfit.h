#pragma once
// Fitting a typed line into the current pole. The window turns a refusal into
// its beep and message; nothing here talks to the operator.
#include "document/editdocument.h"

#include <string>

namespace rk {

// What became of a line or area text.
struct FitResult {
    bool Stored = false;  // the item holds the new text
    bool Beep = false;    // refused over length: the warning beep is due
    bool Resized = false; // elastic pitch changed the pole's width and Pitch
    double NewPitch = 0;  // mm, when Resized: what the pitch box shows
};

// The pole item a box edits: boxes 1-3 the first paragraph ('1'-'3'),
// boxes 11-13 the second ('a'-'c'); 0 for any other box.
int ItemTagOfBox(int box);

// Width in dots of the line `tag` of the current pole, measured with `text`
// or, when null, with the line's own text; 0 when the pole has no such line.
int MeasureLine(EditDocument& doc, int tag, const std::string* text = nullptr);

// Stores `text` in `item` (the line of box `box` of the current pole) when it
// fits the pole or the OverCheck setting allows it. With elastic pitch a
// tube or long-label pole is first sized to its lines.
FitResult FitLineText(EditDocument& doc, talk* item, int box, const std::string& text);

// Custom layout: fits `text` into the data area of box `box` (areas 1-3 for
// boxes 1-3, 4-6 for boxes 11-13) and places the item in it by the pole's
// Position. Refused text gives no beep; OverCheck does not apply.
FitResult FitTableText(EditDocument& doc, talk* item, int box, const std::string& text);

} // namespace rk
