#pragma once
// What the input boxes do to the current pole: committing a typed line or a
// quantity, and where the boxes' keys lead. Nothing here talks to the
// operator; the input panel beeps, shows the message, shows panels and moves
// the focus as the results say.
#include "document/editdocument.h"

#include <array>
#include <string>
#include <string_view>

namespace rk {

// The line boxes by tag: 1-3 the first paragraph, 11-13 the second.
inline constexpr std::array<int, 6> LineBoxes = {1, 2, 3, 11, 12, 13};

// Every '\' of a CP932 text replaced by `quick` (the main window's quick
// input), left to right. Only single-byte backslashes count: the trail byte of
// a character such as ソ (83 5C) is not one. What `quick` brings in is not
// searched again, so a quick text holding '\' is inserted as it is.
std::string ReplaceBackslashes(std::string_view text, std::string_view quick);

// Enter commits and shows a refusal; leaving a box commits silently and moves
// nothing.
enum class CommitSource { EnterKey, LeavingBox };

struct LineEntry {
    int Box = 0;           // 1-3, 11-13
    std::string Text;      // CP932, as typed
    std::string QuickEdit; // CP932, what a '\' stands for
    bool Shift = false;
    CommitSource Source = CommitSource::EnterKey;
    bool SecondPanelShown = false; // TDataPnl2
    bool QuantityFixed = false;    // 数量固定
};

struct LineCommit {
    bool Changed = false; // the pole took the text: grid and preview follow, Modified is set
    bool Beep = false;
    bool ShowMessage = false; // "データが入りきりません", captioned "ソルヴァ"
    std::string Text;         // the text committed, backslashes replaced: the box shows it
    bool Resized = false;     // elastic pitch: the pitch box shows NewPitch
    double NewPitch = 0;
    int ShowBox = 0; // a line panel that Shift+Enter opened (2, 3, 12 or 13), 0 none
    bool ShowFontButton = false;
    bool FocusSecondParagraph = false; // the focus goes to box 11
    bool Finished = false;             // the key's handling ends here
    KDat* Appended = nullptr;          // a new last pole
    // The text does not fit and the pole keeps its old one, whatever the
    // source; RefusalBeeps: Enter's refusal beeps (custom data areas do not).
    bool Refused = false;
    bool RefusalBeeps = false;
};

// Commits a line box's text to the current pole: finds or adds the line's
// item, fits the text, adds a line on Shift, lays the pole out and decides
// whether a pole is appended after the last box of the last pole. A group
// pole, an empty chain or a line the pole does not have take nothing.
LineCommit CommitLine(EditDocument& doc, const LineEntry& entry);

struct QuantityCommit {
    bool Valid = false; // false: the text is no whole number 0-9999; nothing was stored
    int Quantity = 0;
    KDat* Appended = nullptr;
};

// Enter in the quantity box: the current pole takes the number; after the
// last pole a new one is appended.
QuantityCommit CommitQuantity(EditDocument& doc, std::string_view text);

// Which panels of the input panel are shown.
struct ShownPanels {
    bool Line2 = false;   // TextEdit2Pnl
    bool Line3 = false;   // TextEdit3Pnl
    bool Second = false;  // TDataPnl2
    bool Second2 = false; // TextEdit2_2Pnl
    bool Second3 = false; // TextEdit2_3Pnl
    bool Quantity = false;
};

enum class BoxKey { Up, Down, Enter, Left, Right };

enum class MoveKind { None, FocusBox, FocusQuantity, PreviousPole, NextPole };

struct BoxMove {
    MoveKind Kind = MoveKind::None;
    int Box = 0; // FocusBox: the box; after a pole move, the box that then takes the focus (0: as selecting
                 // leaves it)
    bool ShowSecond = false; // TDataPnl2 is shown first
};

// Where a key in a line box leads once any commit is done. `automatic`: the
// pole's size is automatic; `caretAtEnd`: nothing selected and the caret after
// the last character.
BoxMove LineBoxMove(int box, BoxKey key, bool ctrl, bool automatic, const ShownPanels& shown,
                    bool quantityFixed, bool caretAtEnd);

// Where a key in the quantity box leads. `caretAtStart`: nothing selected and
// the caret before the first character.
BoxMove QuantityBoxMove(BoxKey key, const ShownPanels& shown, bool caretAtStart);

// What the input panel shows for a pole when it becomes current.
struct PoleBoxes {
    bool Group = false;
    bool Line1 = false, Line2 = false, Line3 = false;
    bool Second = false, Second2 = false, Second3 = false;
    bool FontButton1 = false;
    bool Quantity = false;            // TextKazuPnl
    std::array<std::string, 6> Texts; // CP932, boxes 1, 2, 3, 11, 12, 13
    int QuantityValue = 1;
};

PoleBoxes BoxesForPole(const EditDocument& doc, const KDat& pole);

} // namespace rk
