#pragma once
// The editor's commands on the pole chain as a whole: delete, cut, copy,
// paste and insert poles, select all, add a pole, and which items of the
// data list's popup menu they offer.
//
// A range is k (0-based index of its first pole) and n (number of poles),
// taken from the grid's selected rows. The grid lets a selection run past
// the last pole, so every range is cut to the chain, and every command on
// an empty chain leaves it as it is (paste and add excepted, which fill it).
// Nothing here shows a message: a refusal comes back as a code and the
// window shows PoleEditMessage in a box captioned "ソルヴァ" with an error icon.
#include "app/editor/logic/poleclipboard.h"
#include "document/editdocument.h"

namespace rk {

enum class PoleEdit {
    Done,
    Unchanged,      // nothing to act on: an empty chain or an empty range
    GroupNotCut,    // the range holds a group pole
    GroupNotCopied, // the range holds a group pole
    NoRoom,         // the capacity does not allow it; no message is shown
};

// The operator's message for a refusal in UTF-8, empty when none is shown.
const char* PoleEditMessage(PoleEdit result);

// Destroys the run of n poles from index k. Deleting every pole leaves one
// new empty pole; the pole after the run (before it, when the run was at
// the end) becomes current.
PoleEdit DeletePoles(EditDocument& doc, int k, int n);
// Copies the run to the clipboard and deletes it; refused for group poles.
PoleEdit CutPoles(EditDocument& doc, PoleClipboard& clipboard, int k, int n);
// Replaces the clipboard with copies of the run; refused for group poles.
// The document does not change.
PoleEdit CopyPoles(EditDocument& doc, PoleClipboard& clipboard, int k, int n);
// Inserts copies of the clipboard's poles before index k; the first copy
// becomes current. Needs room for every pole and group member it brings.
PoleEdit PastePoles(EditDocument& doc, const PoleClipboard& clipboard, int k);
// Inserts a new empty pole before index k with the attributes of the pole
// before it (of the former first pole at k = 0). Null when the chain is
// empty or full; a refusal for want of room still marks the document
// modified. refresh: lay out and select the new pole.
KDat* InsertPole(EditDocument& doc, int k, bool refresh);

// The popup menu's commands on the grid's selection and the current pole.
PoleEdit DeleteSelectedPoles(EditDocument& doc);
PoleEdit CutSelectedPoles(EditDocument& doc, PoleClipboard& clipboard);
PoleEdit CopySelectedPoles(EditDocument& doc, PoleClipboard& clipboard);
PoleEdit PasteAtCurrentPole(EditDocument& doc, const PoleClipboard& clipboard);
KDat* InsertAtCurrentPole(EditDocument& doc);

// Selects every pole: the first is current, all are painted as selected.
void SelectAllPoles(EditDocument& doc);
// Appends an empty pole and makes it current; null when the document is
// full, and then the current pole stays.
KDat* AddPole(EditDocument& doc);

// What the data list's popup menu (TextPopup) and the main window's F3 menu
// offer. Cut, copy, insert and delete are always available; grouping is
// offered on nameplates and long labels only, and each menu has its own
// rule for it (PoleMenu).
struct PolePopupState {
    bool GroupVisible = false;      // グループ化(&G)
    bool GroupSplitVisible = false; // グループ解除(&R)
    bool PasteEnabled = false;      // 極の貼り付け(&P)
    bool SerialEnabled = false;     // 連番入力(&S)
};
enum class PoleMenu {
    // グループ化 only when the current pole is no group; グループ解除 for a
    // group as the one selected row. A range from a group shows neither.
    TextPopup,
    // グループ化 also for a range of several rows from a group pole: exactly
    // one of グループ化 and グループ解除 is shown.
    F3Menu,
};
PolePopupState PolePopup(const EditDocument& doc, const PoleClipboard& clipboard, PoleMenu menu);
// 極の貼り付け(&P) of the 編集(&E) menu.
bool EditMenuPasteEnabled(const PoleClipboard& clipboard);

} // namespace rk
