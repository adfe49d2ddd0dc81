/*
 * Turns what the operator types into the line boxes and the quantity box into edits of the current
 * pole, and decides where focus goes next. CommitLine stores a line through the fit functions and
 * reports what the window must beep, show or focus; CommitQuantity stores the quantity;
 * LineBoxMove and QuantityBoxMove map keys to moves; BoxesForPole says which boxes a pole shows
 * and fills their texts. Boxes 1 to 3 are the first paragraph, 11 to 13 the second.
 */
#include "app/editor/logic/textentry.h"

#include "document/textfit.h"
#include "platform/numbers.h"
#include "platform/sjis.h"

#include <algorithm>

namespace rk {

// Only a single-byte backslash becomes quick; double-byte characters are copied whole, so one
// whose second byte is 0x5C survives. "a\b" with quick "xy" gives "axyb".
std::string ReplaceBackslashes(std::string_view text, std::string_view quick) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = SjisCharLen(text, i);
        if (n == 1 && text[i] == '\\')
            out += quick;
        else
            out += text.substr(i, n);
        i += n;
    }
    return out;
}

LineCommit CommitLine(EditDocument& doc, const LineEntry& entry) {
    LineCommit r;
    r.Finished = true;
    KDat* p = doc.CurrentPole;
    const int tag = ItemTagOfBox(entry.Box);
    // No current pole, a group pole, or a box without an item tag returns Finished with nothing
    // changed.
    if (!p || p->MemberCount > 0 || tag == 0) return r;
    // A box beyond the pole's lines is not committed: the layout would drop
    // the line, and the item with it, under the fit.
    if (entry.Box <= 3 && entry.Box > p->Lines) return r;

    const bool enterKey = entry.Source == CommitSource::EnterKey;
    talk* item = p->FindItemByTag(tag);
    // The line's item is made on its first commit; second-paragraph boxes take the document's
    // second font height.
    if (!item) {
        item = p->AddPoleText("");
        item->LineTag = tag;
        if (entry.Box >= 11) item->Font.SetHeight(doc.SecondFontHeight);
    }
    r.Text = ReplaceBackslashes(entry.Text, entry.QuickEdit);

    const bool custom = doc.CustomLayout == 1;
    const bool automatic = p->FontHeight == 0;
    FitResult fit;
    if (custom) {
        fit = FitTableText(doc, item, entry.Box, r.Text);
    } else {
        if (automatic) p->LayoutPoleText();
        fit = FitLineText(doc, item, entry.Box, r.Text);
    }
    if (!fit.Stored) {
        // Leaving the box refuses silently; only Enter tells the operator.
        r.Refused = true;
        r.RefusalBeeps = fit.Beep;
        // RefusalBeeps keeps the fit's wish; the beep itself and the message are only for Enter.
        r.Beep = enterKey && fit.Beep;
        r.ShowMessage = enterKey;
        return r;
    }
    r.Resized = fit.Resized;
    r.NewPitch = fit.NewPitch;

    // Shift on the last shown line opens the next one: box 2 of a two-line pole sets Lines to 3
    // and shows box 3. Boxes 11 and 12 show the next box without touching Lines.
    if (!custom && automatic && entry.Shift) {
        if (entry.Box == p->Lines && entry.Box < 3) {
            p->Lines = entry.Box + 1;
            r.ShowBox = entry.Box + 1;
        } else if (entry.Box == 11 || entry.Box == 12) {
            r.ShowBox = entry.Box + 1;
        }
        r.ShowFontButton = r.ShowBox != 0;
    }
    if (!custom) p->LayoutPoleText();
    p->NotActive();
    doc.Modified = 1;
    r.Changed = true;

    if (!enterKey) return r;
    // Enter on the last first-paragraph line with the second panel shown goes to the second
    // paragraph, not the next pole.
    if (entry.Box == p->Lines && entry.SecondPanelShown) {
        r.FocusSecondParagraph = true;
        return r;
    }
    // On the last pole, lastBox is 10 + SecondLines when that is 1 to 3 (SecondLines 2 gives box
    // 12), else Lines. Enter there appends a pole only when this one has text and it is a plate or
    // the quantity is fixed.
    if (!p->NextPole) {
        const int lastBox =
            doc.SecondLines >= 1 && doc.SecondLines <= 3 ? 10 + doc.SecondLines : int(p->Lines);
        if (entry.Box >= lastBox) {
            if (!EditDocument::PoleHasText(p)) return r;
            if (doc.WorkType == wtPlate || entry.QuantityFixed) r.Appended = doc.AppendPole(true, p);
        }
    }
    r.Finished = false;
    return r;
}

QuantityCommit CommitQuantity(EditDocument& doc, std::string_view text) {
    QuantityCommit r;
    KDat* p = doc.CurrentPole;
    const std::optional<int> n = ParseInt(text);
    // No pole, a non-number, or a value outside 0 to 9999 leaves Valid false and changes nothing.
    if (!p || !n || *n < 0 || *n > 9999) return r;
    r.Valid = true;
    r.Quantity = *n;
    if (p->Quantity != *n) {
        p->Quantity = std::int16_t(*n);
        doc.Modified = 1; // a changed quantity is worth saving like a changed text
    }
    // Committing on the last pole appends one, whether or not the quantity changed.
    if (!p->NextPole) r.Appended = doc.AppendPole(true, p);
    return r;
}

BoxMove LineBoxMove(int box, BoxKey key, bool ctrl, bool automatic, const ShownPanels& shown,
                    bool quantityFixed, bool caretAtEnd) {
    BoxMove m;
    switch (key) {
    case BoxKey::Up:
        if (box == 1) {
            m.Kind = MoveKind::PreviousPole;
        } else if (box == 2 || box == 3 || box == 12 || box == 13) {
            m.Kind = MoveKind::FocusBox;
            m.Box = box - 1;
        }
        return m;
    case BoxKey::Enter:
        // Ctrl+Enter in the first paragraph of an automatic pole jumps to box 11 and asks for the
        // second panel; other Enters fall through to Down.
        if (ctrl && box <= 3 && automatic) {
            m.Kind = MoveKind::FocusBox;
            m.Box = 11;
            m.ShowSecond = true;
            return m;
        }
        [[fallthrough]];
    case BoxKey::Down: {
        const bool nextShown = (box == 1 && shown.Line2) || (box == 2 && shown.Line3) ||
                               (box == 11 && shown.Second2) || (box == 12 && shown.Second3);
        if (nextShown) {
            m.Kind = MoveKind::FocusBox;
            m.Box = box + 1;
        } else if (key == BoxKey::Enter && shown.Quantity && !quantityFixed) {
            m.Kind = MoveKind::FocusQuantity;
        } else {
            m.Kind = MoveKind::NextPole;
        }
        return m;
    }
    case BoxKey::Right:
        if (shown.Quantity && caretAtEnd) m.Kind = MoveKind::FocusQuantity;
        return m;
    case BoxKey::Left:
        return m;
    }
    return m;
}

BoxMove QuantityBoxMove(BoxKey key, const ShownPanels& shown, bool caretAtStart) {
    BoxMove m;
    switch (key) {
    case BoxKey::Up:
        m.Kind = MoveKind::PreviousPole;
        m.Box = 1;
        break;
    case BoxKey::Down:
    case BoxKey::Enter:
        m.Kind = MoveKind::NextPole;
        m.Box = 1;
        break;
    case BoxKey::Left:
        if (caretAtStart) {
            m.Kind = MoveKind::FocusBox;
            // Left at the caret's start goes back to the lowest shown first-paragraph line.
            m.Box = shown.Line3 ? 3 : shown.Line2 ? 2 : 1;
        }
        break;
    case BoxKey::Right:
        break;
    }
    return m;
}

PoleBoxes BoxesForPole(const EditDocument& doc, const KDat& pole) {
    PoleBoxes b;
    // q is the larger of the pole's and the document's second-paragraph lines; a group pole shows
    // no line boxes, only the second-paragraph flag and the quantity.
    const int q = std::max(pole.SecondParagraphLines(), doc.SecondLines);
    b.Second = q > 0;
    b.Group = pole.MemberCount > 0;
    if (!b.Group) {
        b.Line1 = true;
        b.Line2 = pole.Lines > 1;
        b.Line3 = pole.Lines > 2;
        b.Second2 = q > 1;
        b.Second3 = q > 2;
        b.FontButton1 = (pole.Lines > 1 || q > 0) && doc.CustomLayout != 1;
    }
    b.Quantity = doc.WorkType != wtPlate;
    // Texts follow LineBoxes' order; a box whose item is missing keeps an empty text.
    for (std::size_t i = 0; i < LineBoxes.size(); ++i)
        if (const talk* t = pole.FindItemByTag(ItemTagOfBox(LineBoxes[i]))) b.Texts[i] = t->Text;
    b.QuantityValue = pole.Quantity;
    return b;
}

} // namespace rk
