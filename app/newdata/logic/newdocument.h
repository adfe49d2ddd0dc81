#pragma once
// What the new-data wizard hands to a document: a new document made from
// its values (the New action), and the work property change that writes
// them into an open document and every pole of it.
#include "app/newdata/logic/worklist.h"
#include "document/editdocument.h"

#include <string>

namespace rk {

// The wizard's values once it closed with OK.
struct WizardResult {
    int WorkType = wtTube; // 0-4
    double Width = 0;      // mm
    double Pitch = 0;      // mm
    std::string FontName;  // CP932
    int SizeIndex = 0;     // the size list's entry (glyph lists count S, M, L from 0)
    int FontHeight = 0;    // the height that entry gives, 0 automatic
    int Lines = 1;
    int SecondLines = 0;
    int SecondFontHeight = 26;
    int Dividing = 0; // 0-6: none, the five line kinds, the cut
    bool Vertical = false;
    bool Elastic = false;
    double FrontSpace = 0; // nameplates, mm
    double BackSpace = 0;
    double InfoSize = 0;
    int InfoSizeIndex = 8; // 0-7 the size classes, 8 automatic
    std::string InfoText;  // CP932
    bool Custom = false;
    int AreaCount = 1;        // 1-6
    KDat* Template = nullptr; // the wizard's template at zoom 1, areas tagged 1-6
    // What the operator changed while the dialog was open (the property change).
    bool FontChanged = false;
    bool LinesChanged = false;
    bool DividingChanged = false;
    bool DirectionChanged = false;

    bool Cut() const { return Dividing == 6; }
    // The pole's dividing-line kind: the cut draws none.
    int DividingKind() const { return Dividing >= 1 && Dividing <= 5 ? Dividing : 0; }
};

// A registered size as the wizard takes it: a dividing choice outside 1-6 is
// none, a line count other than 2 or 3 is 1.
WizardResult WizardValuesOf(const WorkStyleValues& entry);

// The height of an information pole's text for the wizard's size entry.
int InfoFontHeight(int entry);

// Makes an empty document the wizard's new document: work properties, the
// first pole, the margins and information area, and a custom layout.
// Returns the first pole.
KDat* FillNewDocument(EditDocument& doc, const WizardResult& result);

// Takes over a custom layout (the wizard's template) into a document whose
// poles are `width` x `height` dots.
void AdoptCustomLayout(EditDocument& doc, KDat& tmpl, int width, int height);

// The document's work properties as the wizard shows them for a change.
// The font and size are what the property panel shows for the current pole.
WizardResult WorkPropertiesOf(const EditDocument& doc, const std::string& panelFont, int panelSizeIndex,
                              int panelDividing, bool panelVertical);
// Whether any pole of the chain is a group pole.
bool DocumentHasGroups(const EditDocument& doc);

// Writes the wizard's values into the document and relays every pole. Each
// pole keeps the texts and quantity of the lines it keeps, whether or not
// they fit the new size; only lines above a reduced line count go.
void ApplyWorkProperties(EditDocument& doc, const WizardResult& result);

} // namespace rk
