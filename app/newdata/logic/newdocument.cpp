/*
 * Builds a new document from the wizard's values and writes a later change of those values back
 * into an open document. FillNewDocument sets the work properties, appends the first pole, sizes
 * the margin and information poles and, for a custom layout, copies the wizard's template through
 * AdoptCustomLayout. WorkPropertiesOf reads the values back for the change dialog, and
 * ApplyWorkProperties writes them, relaying each pole of the chain and each member of a group pole
 * while TextsOf and RestoreTexts carry the operator's texts across the relayout. Both paths call
 * SetupMarginPoles once the poles have their size.
 */
#include "app/newdata/logic/newdocument.h"

#include "app/newdata/logic/wizardrules.h"
#include "document/customfile.h"
#include "document/nativefile.h"

#include <array>
#include <cmath>

namespace rk {

namespace {

// Truncates rather than rounds, unlike MmToDots: 2.99 mm is 23.92 dots and becomes 23.
int Dots(double mm) {
    return static_cast<int>(std::trunc(mm * 8));
}

// The texts and quantity of a pole, to be put back after a relayout.
struct PoleTexts {
    // Slot i belongs to PoleTags[i]; it stays empty when the pole has no line with that tag, so
    // RestoreTexts leaves such a line alone.
    std::array<std::optional<std::string>, PoleTags.size()> Texts;
    std::int16_t Quantity = 1;
};

PoleTexts TextsOf(const KDat& pole) {
    PoleTexts saved;
    for (std::size_t i = 0; i < PoleTags.size(); ++i)
        if (const talk* t = pole.FindItemByTag(PoleTags[i])) saved.Texts[i] = t->Text;
    saved.Quantity = pole.Quantity;
    return saved;
}

// Puts the saved texts back into the lines that are still there; a text a
// fit shortened is the operator's and comes back whole.
void RestoreTexts(KDat& pole, const PoleTexts& saved) {
    bool changed = false;
    for (std::size_t i = 0; i < PoleTags.size(); ++i) {
        talk* t = pole.FindItemByTag(PoleTags[i]);
        if (t && saved.Texts[i] && t->Text != *saved.Texts[i]) {
            t->Text = *saved.Texts[i];
            changed = true;
        }
    }
    pole.Quantity = saved.Quantity;
    // The pole is rebuilt only when some text actually came back, so a relayout that shortened
    // nothing costs no second rebuild.
    if (changed) pole.RebuildPole(0);
}

} // namespace

int InfoFontHeight(int entry) {
    return EntryHeight(entry);
}

void AdoptCustomLayout(EditDocument& doc, KDat& tmpl, int width, int height) {
    KDat& own = *doc.CustomTemplate;
    // When the document's own template is passed in, as WorkPropertiesOf hands it out, the copy is
    // skipped: clearing own first would empty the source too.
    if (&own != &tmpl) {
        // Items are removed from the end until none is left, so the copied pole does not land on
        // top of the old layout.
        while (talk* t = own.GetLastTalk())
            own.Del(t);
        own.CopyPoleFrom(&tmpl);
    }
    // As a layout read from its file: the template covers the pole, and
    // its decorations are made for that size.
    own.Visible = true;
    own.SetZoomScale(1);
    own.Width = width;
    own.Height = height;
    own.NotActive();
    RegenerateDecorations(own);
    // Areas are tags 1 to kCustomAreaMax; a tag with no item leaves the document's previous
    // rectangle, height and font name for that slot unchanged.
    for (int i = 0; i < kCustomAreaMax; ++i) {
        if (const talk* area = own.FindItemByTag(i + 1)) {
            doc.CustomAreaRects[std::size_t(i)] = area->Rect;
            doc.CustomAreaFontHeights[std::size_t(i)] = area->Font->Height;
            doc.CustomAreaFontNames[std::size_t(i)] = area->Font->Name;
        }
    }
}

KDat* FillNewDocument(EditDocument& doc, const WizardResult& r) {
    doc.WorkWidth = r.Width;
    doc.WorkPitch = r.Pitch;
    doc.SetWorkType(std::uint8_t(r.WorkType));
    doc.DefaultLines = r.Lines;
    doc.SecondLines = r.SecondLines;
    doc.SecondFontHeight = r.SecondFontHeight;

    // On a null pole this returns at once, and the work properties written above stay in the
    // document.
    KDat* p = doc.AppendLastPole(true);
    if (!p) return nullptr;
    p->Font.Name = r.FontName;
    p->FontHeight = std::uint8_t(r.FontHeight);
    p->Font.Height = r.FontHeight;
    p->Lines = r.Lines;
    p->SetDividingLine(std::uint8_t(r.DividingKind()));
    p->SetVertical(r.Vertical ? 1 : 0);
    p->Cut = r.Cut() ? 1 : 0;
    p->SetSplitLines(r.Dividing == dlCentre ? 1 : 0);
    // The information and front-margin poles take the first pole's height as AppendLastPole set
    // it.
    doc.InfoPole->Height = p->Height;
    doc.FrontMarginPole->Height = p->Height;

    if (r.WorkType == wtPlate) {
        // For a nameplate the work settings' BetweenLine replaces the split-line choice made above
        // from the centre dividing line.
        p->SetSplitLines(doc.WorkSettings().BetweenLine ? 1 : 0);
        doc.FrontSpace = r.FrontSpace;
        doc.FrontMarginPole->Width = Dots(r.FrontSpace);
        doc.FrontMarginPole->SetDividingLine(dlThick);
        doc.BackSpace = r.BackSpace;
        doc.BackMarginPole->Width = Dots(r.BackSpace);
        if (r.InfoSize > 0) {
            doc.InfoSize = r.InfoSize;
            KDat& info = *doc.InfoPole;
            info.Height = p->Height;
            info.Width = Dots(r.InfoSize);
            // An index outside 0-8 keeps the information pole's existing font height; 8 gives
            // EntryHeight's 0, automatic.
            if (r.InfoSizeIndex >= 0 && r.InfoSizeIndex <= 8)
                info.FontHeight = std::uint8_t(InfoFontHeight(r.InfoSizeIndex));
            info.SetDividingLine(dlSolid);
            talk* text = info.AddPoleText(r.InfoText.c_str());
            text->LineTag = '1';
            info.Visible = true;
        }
    }
    doc.SetupMarginPoles();
    doc.ElasticPitch = r.Elastic ? 1 : 0;

    if (r.Custom && r.Template) {
        // The areas are split between the pole's lines and the second paragraph, three at most in
        // the pole: 5 areas give 3 lines and 2 second lines, 2 areas give 2 and 0. This replaces
        // the SecondLines taken from the wizard above.
        const int n = std::clamp(r.AreaCount, 1, kCustomAreaMax);
        doc.CustomAreaCount = n;
        p->Lines = std::min(n, 3);
        doc.SecondLines = n > 3 ? n - 3 : 0;
        doc.SetLineLabels(1);
        AdoptCustomLayout(doc, *r.Template, p->Width, p->Height);
        doc.CustomLayout = 1;
        p->SetSplitLines(0);
    }
    return p;
}

bool DocumentHasGroups(const EditDocument& doc) {
    // Only the top-level chain is walked; a pole counts as a group when it has at least one
    // member.
    for (const KDat* p = doc.HeadPole; p; p = p->NextPole)
        if (p->MemberCount > 0) return true;
    return false;
}

WizardResult WizardValuesOf(const WorkStyleValues& e) {
    WizardResult r;
    r.WorkType = e.WorkType;
    r.Width = e.Width;
    r.Pitch = e.Pitch;
    r.FontName = e.FontName;
    r.SizeIndex = e.SizeIndex;
    r.Lines = e.Lines == 2 || e.Lines == 3 ? e.Lines : 1;
    r.SecondLines = e.Lines2;
    r.SecondFontHeight = e.Font2Height;
    r.Dividing = e.Dividing >= 1 && e.Dividing <= 6 ? e.Dividing : 0;
    r.Vertical = e.Horizontal == 0;
    r.Elastic = e.ElasticPitch != 0;
    r.FrontSpace = e.FrontMargin;
    r.BackSpace = e.BackMargin;
    r.InfoSize = e.InfoSize;
    r.InfoSizeIndex = e.InfoSizeIndex;
    r.InfoText = e.InfoText;
    return r;
}

WizardResult WorkPropertiesOf(const EditDocument& doc, const std::string& panelFont, int panelSizeIndex,
                              int panelDividing, bool panelVertical) {
    WizardResult r;
    r.WorkType = doc.WorkType;
    r.Width = doc.WorkWidth;
    r.Pitch = doc.WorkPitch;
    // For a current group pole the pitch shown is its first member's, not the document's work
    // pitch.
    if (const KDat* cur = doc.CurrentPole; cur && cur->MemberCount > 0 && cur->FirstMember)
        r.Pitch = cur->FirstMember->Pitch;
    r.FontName = panelFont;
    r.SizeIndex = panelSizeIndex;
    r.Lines = doc.DefaultLines == 2 || doc.DefaultLines == 3 ? doc.DefaultLines : 1;
    r.Dividing = panelDividing >= 1 && panelDividing <= 6 ? panelDividing : 0;
    r.Vertical = panelVertical;
    r.Elastic = doc.ElasticPitch == 1;
    r.SecondLines = doc.SecondLines;
    r.SecondFontHeight = doc.SecondFontHeight;
    if (doc.WorkType == wtPlate) {
        r.FrontSpace = doc.FrontSpace;
        r.BackSpace = doc.BackSpace;
        r.InfoSize = doc.InfoSize;
        if (doc.InfoSize > 0)
            if (const talk* t = doc.InfoPole->FindItemByTag('1')) r.InfoText = t->Text;
        // A height not in the size table shows as the automatic entry.
        r.InfoSizeIndex = EntryOfHeight(doc.InfoPole->FontHeight);
    }
    r.Custom = doc.CustomLayout == 1;
    // Inverts the split FillNewDocument makes: 3 lines plus 2 second lines read back as 5 areas.
    if (r.Custom && doc.HeadPole)
        r.AreaCount = std::clamp(int(doc.HeadPole->Lines) + doc.SecondLines, 1, kCustomAreaMax);
    // This is the document's own template, which AdoptCustomLayout recognises and does not copy
    // over itself.
    r.Template = doc.CustomTemplate;
    return r;
}

namespace {

// What a work property change does to every pole.
struct PoleChange {
    // Held by reference, so a PoleChange must not outlive the WizardResult it was made from.
    const WizardResult& r;
    int height = 0; // dots, at the document's zoom
    int width = 0;
    int lines = 1;
    std::uint8_t dividing = 0;
    std::uint8_t cut = 0;
    std::uint8_t vertical = 0;
};

// A nameplate's information pole: shown when it has a size, with the text
// and size the wizard gives.
void ApplyPlateInfo(EditDocument& doc, const WizardResult& r) {
    doc.FrontSpace = r.FrontSpace;
    doc.BackSpace = r.BackSpace;
    doc.InfoSize = r.InfoSize;
    KDat& info = *doc.InfoPole;
    // A size of 0 hides the information pole rather than removing it, and its text line is made
    // when missing so the text and height can always be set.
    info.Visible = r.InfoSize > 0;
    talk* text = info.FindItemByTag('1');
    if (!text) {
        text = info.AddPoleText("");
        text->LineTag = '1';
    }
    text->Text = r.InfoText;
    info.FontHeight = std::uint8_t(InfoFontHeight(r.InfoSizeIndex));
    text->Font.SetHeight(info.FontHeight);
}

// A group's member takes every change, the custom layout's included.
void RelayMember(EditDocument& doc, KDat* m, const PoleChange& c) {
    const WizardResult& r = c.r;
    // Texts are taken before the relayout and written back after it, since a fit may shorten them.
    const PoleTexts saved = TextsOf(*m);
    m->Height = c.height;
    m->Pitch = r.Pitch;
    m->Width = c.width;
    if (r.DividingChanged) {
        m->SetDividingLine(c.dividing);
        m->Cut = c.cut;
    }
    if (r.FontChanged) m->SetPoleFont(r.FontName.c_str(), r.SizeIndex);
    if (r.LinesChanged) m->Lines = c.lines;
    if (r.DirectionChanged) m->SetVertical(c.vertical);
    // With one line or vertical text, split lines are switched off whatever the change left.
    if (m->Lines == 1 || m->Vertical) m->SetSplitLines(0);
    doc.RelayoutPole(m);
    RestoreTexts(*m, saved);
}

// A pole of the chain: a group keeps its summed width, pitch and lines and
// relays its members; a custom layout keeps its poles' fonts and direction.
void RelayPole(EditDocument& doc, KDat* p, const PoleChange& c, bool custom) {
    const WizardResult& r = c.r;
    const PoleTexts saved = TextsOf(*p);
    p->Height = c.height;
    // Beyond what the note above says, a group pole's height and dividing line still follow the
    // change.
    const bool group = p->MemberCount > 0;
    if (!group) {
        p->Pitch = r.Pitch;
        p->Width = c.width;
        if (r.LinesChanged) p->Lines = c.lines;
    }
    if (r.DividingChanged) {
        p->SetDividingLine(c.dividing);
        p->Cut = c.cut;
    }
    // Under a custom layout the pole's fonts and direction are left as the layout set them.
    if (!custom) {
        if (r.FontChanged) p->SetPoleFont(r.FontName.c_str(), r.SizeIndex);
        if (r.DirectionChanged) p->SetVertical(c.vertical);
    }
    if (p->Lines == 1 || p->Vertical) p->SetSplitLines(0);
    if (group) {
        for (KDat* m = p->FirstMember; m; m = m->NextPole)
            RelayMember(doc, m, c);
    }
    doc.RelayoutPole(p);
    // A group's own texts are not put back; each member already restored its own.
    if (!group) RestoreTexts(*p, saved);
}

} // namespace

void ApplyWorkProperties(EditDocument& doc, const WizardResult& r) {
    // Work types 0 and 2-4 are kept; 1 and any value outside 0-4 are stored as wtPlate.
    const std::uint8_t type = r.WorkType >= 0 && r.WorkType <= 4 && r.WorkType != 1 ? std::uint8_t(r.WorkType)
                                                                                    : std::uint8_t(wtPlate);
    doc.SetWorkType(type);
    doc.ElasticPitch = r.Elastic ? 1 : 0;
    doc.WorkWidth = r.Width;
    doc.WorkPitch = r.Pitch;
    PoleChange change{r};
    // Sizes are in dots at the document's zoom: a 20 mm pitch at zoom 2 is 160 x 2 = 320 dots
    // wide.
    change.height = PoleHeightDots(type, r.Width) * doc.Zoom;
    change.width = Dots(r.Pitch) * doc.Zoom;
    change.lines = std::clamp(r.Lines, 1, 3);
    change.dividing = std::uint8_t(r.DividingKind());
    change.cut = r.Cut() ? 1 : 0;
    change.vertical = r.Vertical ? 1 : 0;
    // These are written before the custom block, which replaces SecondLines and the pole line
    // count from the area count.
    doc.DefaultLines = change.lines;
    doc.SecondLines = r.SecondLines;
    doc.SecondFontHeight = r.SecondFontHeight;

    if (type == wtPlate) ApplyPlateInfo(doc, r);

    const bool custom = doc.CustomLayout == 1;
    if (custom) {
        const int n = std::clamp(r.AreaCount, 1, kCustomAreaMax);
        change.lines = std::min(n, 3);
        doc.SecondLines = n > 3 ? n - 3 : 0;
        // The template is adopted at the zoomed pole size computed above; without a template the
        // existing layout stays.
        if (r.Template) AdoptCustomLayout(doc, *r.Template, change.width, change.height);
    }

    for (KDat* p = doc.HeadPole; p; p = p->NextPole)
        RelayPole(doc, p, change, custom);
    // Margin poles are set up after every pole has its new height and width.
    doc.SetupMarginPoles();
}

} // namespace rk
