/*
 * Builds a three-page tabbed panel, fills its work and pole boxes from the active editor's
 * document, and turns the operator's choices into property operations on that document.
 * RefreshPropertyPanel stores the editor in target_, sets the number boxes' limits for the work
 * type and then shows the current pole; ShowPole writes the boxes while NowNo's signal is blocked,
 * and the combo boxes react only to activated, so filling them applies nothing. Each combo-box
 * choice goes through RunOperation, which needs an enabled editor with a current pole and either
 * shows a refusal and puts the boxes back from that pole, or calls PropertiesApplied. glyphsets_,
 * when set, replaces the document's glyph sets in every glyph-family test.
 */
#include "app/properties/propertypanel.h"

#include "app/properties/logic/panelrules.h"
#include "components/widgets/floatedit.h"
#include "document/worktexts.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/font.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rk {

namespace {

// Every message box in this panel uses this caption.
const QString& kCaption = kSolverCaption;
// The two glyph family names. FontListFrom drops any installed family with either name and appends
// both at the end, so each appears exactly once.
const QString kNameplateFamily = QStringLiteral("端子文字");
const QString kTubeFamily = QStringLiteral("チューブ文字");

// The size list a panel starts with, and the one it gets back after a glyph
// family; the program has always spelled the two differently.
const QStringList kStandardSizes = {
    QStringLiteral("ＳＳ文字"), QStringLiteral("Ｓ文字"),   QStringLiteral("Ｍ文字"),
    QStringLiteral("Ｌ文字"),   QStringLiteral("２Ｌ文字"), QStringLiteral("３Ｌ文字"),
    QStringLiteral("４Ｌ文字"), QStringLiteral("５Ｌ文字"), QStringLiteral("自動設定")};
// Nine entries, like kStandardSizes, so an index from StandardSizeEntryFrom points to the same
// size in either list.
const QStringList kRestoredSizes = {
    QStringLiteral("SS文字"), QStringLiteral("Ｓ文字"), QStringLiteral("Ｍ文字"),
    QStringLiteral("Ｌ文字"), QStringLiteral("2L文字"), QStringLiteral("3L文字"),
    QStringLiteral("4L文字"), QStringLiteral("5L文字"), QStringLiteral("自動設定")};
// SetFontSizeList tells this list apart by its count against kGlyphSizeEntries, not by its texts.
const QStringList kGlyphSizes = {QStringLiteral("Ｓ文字"), QStringLiteral("Ｍ文字"),
                                 QStringLiteral("Ｌ文字")};

// Index of カット, the seventh dividing-line entry. ShowPole selects it when a pole's Cut is 1, and
// P_DividingLineChange turns it into cut=true with kind dlNone.
constexpr int kCutEntry = 6;

// Not editable, so currentText is one of the items, or empty when no entry is selected.
QComboBox* DropDownList(const QString& name, const QStringList& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(false);
    box->addItems(items);
    return box;
}

TFloatEdit* NumberBox(const QString& name, QWidget* parent) {
    auto* edit = new TFloatEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Decimals first: a change of decimals or minimum empties the text, the
// maximum shows the value again.
void SetLimits(TFloatEdit* edit, int decimals, double min, double max) {
    edit->SetFMiner(decimals);
    edit->SetFltMin(min);
    edit->SetFltMax(max);
}

// A value the box's range refuses leaves it empty rather than showing the
// last document's value.
void ShowValue(TFloatEdit* edit, double v) {
    // InRange checks the limits SetLimits gave the box, so RefreshPropertyPanel sets the limits
    // before it shows any value.
    if (edit->InRange(v))
        edit->SetValue(v);
    else
        edit->clear();
}

} // namespace

// The pages are added in tab order ワーク情報, 極情報, 補助. The fonts are filled and the handlers wired
// only after every box exists, because the handlers and the event filter use the boxes. Each
// widget is parented into the panel.
TPropertyPanel::TPropertyPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DataPnl"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PropertyPage = new QTabWidget(this);
    PropertyPage->setObjectName(QStringLiteral("PropertyPage"));
    layout->addWidget(PropertyPage);

    // ワーク情報
    auto* workSheet = new QWidget(PropertyPage);
    workSheet->setObjectName(QStringLiteral("WorkPropertySheet"));
    auto* workLayout = new QVBoxLayout(workSheet);
    auto* workGroup = new QGroupBox(QStringLiteral("ワーク設定"), workSheet);
    auto* workForm = new QFormLayout(workGroup);
    WorkEdit = new QLineEdit(workGroup);
    WorkEdit->setObjectName(QStringLiteral("WorkEdit"));
    // The work fields are read-only; only 初期設定の変更 followed by RefreshPropertyPanel changes what
    // they show.
    WorkEdit->setReadOnly(true);
    workForm->addRow(QStringLiteral("ワーク"), WorkEdit);
    HabaEdit = NumberBox(QStringLiteral("HabaEdit"), workGroup);
    HabaEdit->setReadOnly(true);
    HabaLbl = new QLabel(QStringLiteral("mm"), workGroup);
    HabaLbl->setObjectName(QStringLiteral("HabaLbl"));
    auto* habaRow = new QHBoxLayout;
    habaRow->addWidget(HabaEdit);
    habaRow->addWidget(HabaLbl);
    workForm->addRow(QStringLiteral("幅"), habaRow);
    PitchView = NumberBox(QStringLiteral("PitchView"), workGroup);
    // Same format as PitchEdit; RefreshPropertyPanel also copies PitchEdit's decimals and range
    // onto this box.
    PitchView->SetFMajor(3);
    PitchView->SetFMiner(2);
    workForm->addRow(QStringLiteral("標準ピッチ"), PitchView);
    LastNo = new QLineEdit(workGroup);
    LastNo->setObjectName(QStringLiteral("LastNo"));
    LastNo->setReadOnly(true);
    workForm->addRow(QStringLiteral("データ総数"), LastNo);
    WorkPropertyBtn = new QPushButton(QStringLiteral("初期設定の変更"), workGroup);
    WorkPropertyBtn->setObjectName(QStringLiteral("WorkPropertyBtn"));
    workForm->addRow(WorkPropertyBtn);
    workLayout->addWidget(workGroup);
    workLayout->addStretch();
    PropertyPage->addTab(workSheet, QStringLiteral("ワーク情報"));

    // 極情報
    auto* poleSheet = new QWidget(PropertyPage);
    poleSheet->setObjectName(QStringLiteral("KDatPropertySheet"));
    auto* poleLayout = new QVBoxLayout(poleSheet);
    auto* poleGroup = new QGroupBox(QStringLiteral("極プロパティ"), poleSheet);
    auto* poleForm = new QFormLayout(poleGroup);
    P_FontName = DropDownList(QStringLiteral("P_FontName"), {}, poleGroup);
    poleForm->addRow(QStringLiteral("フォント種類"), P_FontName);
    P_FontSize = DropDownList(QStringLiteral("P_FontSize"), kStandardSizes, poleGroup);
    P_FontSize->setPlaceholderText(QStringLiteral("？")); // a height no entry shows
    poleForm->addRow(QStringLiteral("文字サイズ"), P_FontSize);
    P_DataLine = DropDownList(
        QStringLiteral("P_DataLine"),
        {QStringLiteral("１行印字"), QStringLiteral("２行印字"), QStringLiteral("３行印字")}, poleGroup);
    poleForm->addRow(QStringLiteral("印字行数"), P_DataLine);
    P_SplitLine = DropDownList(QStringLiteral("P_SplitLine"),
                               {QStringLiteral("なし"), QStringLiteral("あり")}, poleGroup);
    poleForm->addRow(QStringLiteral("行間ライン"), P_SplitLine);
    P_Angle = DropDownList(QStringLiteral("P_Angle"), {QStringLiteral("縦方向"), QStringLiteral("横方向")},
                           poleGroup);
    poleForm->addRow(QStringLiteral("印字方向"), P_Angle);
    P_Position = DropDownList(
        QStringLiteral("P_Position"),
        {QStringLiteral("前詰め"), QStringLiteral("センター"), QStringLiteral("後詰め")}, poleGroup);
    poleForm->addRow(QStringLiteral("印字位置"), P_Position);
    P_DividingLine = DropDownList(QStringLiteral("P_DividingLine"),
                                  {QStringLiteral("なし"), QStringLiteral("実線"), QStringLiteral("点線"),
                                   QStringLiteral("太線"), QStringLiteral("中央線"), QStringLiteral("両端線"),
                                   QStringLiteral("カット")},
                                  poleGroup);
    poleForm->addRow(QStringLiteral("しきり線"), P_DividingLine);
    NowNo = new QSpinBox(poleGroup);
    NowNo->setObjectName(QStringLiteral("NowNo"));
    // ShowPoleCount later replaces this range, down to 0..0 for a document with no poles.
    NowNo->setMinimum(1);
    poleForm->addRow(QStringLiteral("現在No."), NowNo);
    PitchEdit = NumberBox(QStringLiteral("PitchEdit"), poleGroup);
    PitchEdit->SetFMajor(3);
    PitchEdit->SetFMiner(2);
    poleForm->addRow(QStringLiteral("ピッチ長"), PitchEdit);
    // The gap boxes are never shown, but ShowPole still writes each pole's gaps into them.
    // QSpinBox clamps to 0-9, so a gap of 12 would read back as 9.
    for (QSpinBox** gap : {&P_CharGup, &P_LineGup}) {
        *gap = new QSpinBox(poleGroup);
        (*gap)->setRange(0, 9);
        (*gap)->hide();
    }
    P_CharGup->setObjectName(QStringLiteral("P_CharGup"));
    P_LineGup->setObjectName(QStringLiteral("P_LineGup"));
    poleLayout->addWidget(poleGroup);
    poleLayout->addStretch();
    PropertyPage->addTab(poleSheet, QStringLiteral("極情報"));

    // 補助
    HojyoSheet = new QWidget(PropertyPage);
    HojyoSheet->setObjectName(QStringLiteral("HojyoSheet"));
    PropertyPage->addTab(HojyoSheet, QStringLiteral("補助"));

    // The Windows names the documents carry are offered beside what is
    // installed; they stand for installed families.
    SetFontNames(FontListFrom(QFontDatabase::families() + SubstitutedFontNames()));

    // Only the operator's choices apply anything: filling the boxes from a
    // pole changes their index but never activates them.
    connect(P_FontName, &QComboBox::activated, this, [this] { P_FontNameChange(); });
    connect(P_FontSize, &QComboBox::activated, this, [this] { P_FontSizeChange(); });
    connect(P_DataLine, &QComboBox::activated, this, [this] { P_DataLineChange(); });
    connect(P_SplitLine, &QComboBox::activated, this, [this] { P_SplitLineChange(); });
    connect(P_Angle, &QComboBox::activated, this, [this] { P_AngleChange(); });
    connect(P_Position, &QComboBox::activated, this, [this] { P_PositionChange(); });
    connect(P_DividingLine, &QComboBox::activated, this, [this] { P_DividingLineChange(); });
    // Return and Enter in any of these seven boxes are caught by eventFilter.
    for (QComboBox* box :
         {P_FontName, P_FontSize, P_DataLine, P_SplitLine, P_Angle, P_Position, P_DividingLine})
        box->installEventFilter(this);
    // The key is passed by reference, so a handler can swallow it by setting it to a null QChar.
    PitchEdit->OnKeyPress = [this](QChar& key) { PitchEditKeyPress(key); };
    PitchEdit->OnExit = [this] { PitchEditExit(); };
    PitchView->OnKeyPress = [this](QChar& key) { PitchViewKeyPress(key); };
    // valueChanged also fires on changes made in code. ShowPole and ShowPoleCount block it, so
    // only the operator's moves reach NowNoChange.
    connect(NowNo, &QSpinBox::valueChanged, this, [this](int value) { NowNoChange(value); });
    connect(WorkPropertyBtn, &QPushButton::clicked, this, [this] { WorkPropertyBtnClick(); });
}

void TPropertyPanel::SetGlyphsets(const Glyphset* glyphsets) {
    glyphsets_ = glyphsets;
}

const Glyphset* TPropertyPanel::Glyphsets() const {
    // The panel's own glyph sets take precedence; otherwise the active document's are used, and
    // null when there is neither.
    if (glyphsets_) return glyphsets_;
    return target_ ? target_->Document().Glyphsets() : nullptr;
}

bool TPropertyPanel::IsGlyphFontName(const std::string& name) const {
    return rk::IsGlyphFontName(Glyphsets(), name);
}

QStringList TPropertyPanel::FontListFrom(const QStringList& families) {
    QStringList names;
    for (const QString& family : families) {
        // For example {"A", "@A", "端子文字"} gives {"A", "端子文字", "チューブ文字"}: the vertical face is
        // skipped, and the glyph name is moved to its fixed place at the end.
        if (family.startsWith(u'@') || family == kNameplateFamily || family == kTubeFamily) continue;
        if (!ToCp932(family)) continue; // a name the documents could not store
        names.append(family);
    }
    names << kNameplateFamily << kTubeFamily;
    return names;
}

void TPropertyPanel::SetFontNames(const QStringList& names) {
    P_FontName->clear();
    P_FontName->addItems(names);
}

void TPropertyPanel::SetFontSizeList(bool glyph) {
    // The index is read before clear(), which resets it to -1.
    const int entry = P_FontSize->currentIndex();
    // The list is rebuilt only when its kind actually changes. A second call of the same kind
    // keeps both the list and the selection; GlyphSizeEntryFrom and StandardSizeEntryFrom carry
    // the selection across a switch.
    if (glyph && P_FontSize->count() != kGlyphSizeEntries) {
        P_FontSize->clear();
        P_FontSize->addItems(kGlyphSizes);
        P_FontSize->setCurrentIndex(GlyphSizeEntryFrom(entry));
    } else if (!glyph && P_FontSize->count() == kGlyphSizeEntries) {
        P_FontSize->clear();
        P_FontSize->addItems(kRestoredSizes);
        P_FontSize->setCurrentIndex(StandardSizeEntryFrom(entry));
    }
}

void TPropertyPanel::SetLineLabels(int mode) {
    // Only mode 1 (custom areas) disables the boxes; any other value enables them. P_Position and
    // P_DividingLine are not touched here.
    const bool lines = mode != 1;
    for (QComboBox* box : {P_FontName, P_FontSize, P_DataLine, P_SplitLine, P_Angle})
        box->setEnabled(lines);
}

void TPropertyPanel::RefreshPropertyPanel(PropertyTarget* editor) {
    // The editor is stored before the null check, so a null editor also clears target_ and every
    // later handler does nothing.
    target_ = editor;
    if (!editor) {
        hide();
        return;
    }
    EditDocument& doc = editor->Document();
    const PanelLimits limits = LimitsForWorkType(doc.WorkType);
    SetLimits(HabaEdit, limits.Width.Decimals, limits.Width.Min, limits.Width.Max);
    SetLimits(PitchEdit, limits.Pitch.Decimals, limits.Pitch.Min, limits.Pitch.Max);
    // Copied after PitchEdit's limits are set, so both pitch boxes share the same decimals and
    // range.
    SetLimits(PitchView, PitchEdit->Miner(), PitchEdit->Min(), PitchEdit->Max());

    WorkEdit->setText(FromCp932(WorkTypeName(doc.WorkType)));
    ShowValue(HabaEdit, doc.WorkWidth);
    HabaLbl->setText(FromCp932(WidthUnit(doc.WorkType)));
    ShowValue(PitchView, doc.WorkPitch);
    ShowPoleCount(doc.PoleCount);

    const bool grid = doc.WorkType == wtGridLabel;
    // Disabled for tube work when the tube work settings have SequentinalPrint on.
    WorkPropertyBtn->setEnabled(!(doc.WorkType == wtTube && doc.AppSettings().Work[wsTube].SequentinalPrint));
    // For grid labels the dividing line box is off and the standard pitch is read-only;
    // PitchViewKeyPress also ignores Enter for them.
    P_DividingLine->setEnabled(!grid);
    PitchView->setReadOnly(grid);

    // The document relabels its input boxes first, and the panel then mirrors the same mode.
    doc.SetLineLabels(doc.CustomLayout);
    SetLineLabels(doc.CustomLayout);
    // Runs after the limits and the line mode are set, so the pole's pitch is checked against the
    // current work type's range.
    ShowCurrentPole();
    show();
}

void TPropertyPanel::ShowPoleCount(int count) {
    LastNo->setText(QString::number(count));
    const QSignalBlocker blocker(NowNo);
    // The range is 1..count, or 0..0 when there are no poles. The blocker keeps the clamping of
    // the value from reaching NowNoChange.
    NowNo->setRange(count > 0 ? 1 : 0, count);
}

void TPropertyPanel::ShowPole(const KDat* pole, int number) {
    if (!pole) return;
    {
        // The block is scoped to this setValue; the combo boxes below need none, because they
        // react only to activated.
        const QSignalBlocker blocker(NowNo);
        NowNo->setValue(number);
    }
    ShowValue(PitchEdit, pole->Pitch);

    // A custom layout keeps its fonts per data area, so no name is shown.
    const bool custom = target_ && target_->Document().CustomLayout == 1;
    const QString font = FromCp932(pole->Font.Name);
    // -1 clears the box for a custom layout, and findText also gives -1 for a name that is not in
    // the list.
    P_FontName->setCurrentIndex(
        custom ? -1 : P_FontName->findText(font, Qt::MatchExactly | Qt::MatchCaseSensitive));
    SetFontSizeList(IsGlyphFontName(pole->Font.Name));
    // Set after SetFontSizeList, so the index refers to the list that matches the pole's font.
    P_FontSize->setCurrentIndex(PoleSizeEntry(Glyphsets(), pole->Font.Name, pole->FontHeight));

    P_DataLine->setCurrentIndex(pole->Lines - 1);
    P_SplitLine->setCurrentIndex(pole->SplitLines == 1 ? 1 : 0);
    // Vertical 1 selects entry 0 (縦方向); any other value selects 横方向.
    P_Angle->setCurrentIndex(pole->Vertical == 1 ? 0 : 1);
    // Positions above 2 show no entry.
    P_Position->setCurrentIndex(pole->Position <= 2 ? pole->Position : -1);
    // Cut takes precedence: a cut pole shows カット whatever its DividingLine is.
    if (pole->Cut == 1)
        P_DividingLine->setCurrentIndex(kCutEntry);
    else
        P_DividingLine->setCurrentIndex(pole->DividingLine <= dlBothEnds ? pole->DividingLine : -1);
    P_CharGup->setValue(pole->CharGap);
    P_LineGup->setValue(pole->LineGap);
}

void TPropertyPanel::ShowCurrentPole() {
    if (!target_) return;
    const EditDocument& doc = target_->Document();
    if (doc.CurrentPole) ShowPole(doc.CurrentPole, doc.PoleNumber(doc.CurrentPole));
}

PanelChoice TPropertyPanel::Choice() const {
    PanelChoice choice;
    // No entry, or a name CP932 cannot hold, gives an empty font name.
    choice.FontName = ToCp932(P_FontName->currentText()).value_or(std::string());
    choice.FontSizeIndex = P_FontSize->currentIndex();
    choice.DividingLine = P_DividingLine->currentIndex();
    // The direction box lists 縦方向 first.
    choice.Vertical = P_Angle->currentIndex() == 0;
    return choice;
}

PropertyTarget* TPropertyPanel::EnabledTarget() const {
    // A disabled editor is treated as no editor at all.
    return target_ && target_->Enabled() ? target_ : nullptr;
}

void TPropertyPanel::RunOperation(const std::function<PropertyRefusal(EditDocument&)>& operation) {
    PropertyTarget* target = EnabledTarget();
    // The operations decide refusals on the current pole, so without one nothing is run.
    if (!target || !target->Document().CurrentPole) {
        ShowCurrentPole(); // the boxes keep showing what the poles hold
        return;
    }
    const PropertyRefusal refusal = operation(target->Document());
    if (refusal != PropertyRefusal::None) {
        ShowRefusal(refusal);
        return;
    }
    // Called only after success; a refusal has changed nothing, so nothing needs to be repainted.
    target->PropertiesApplied();
}

// The boxes go back to what the current pole holds, which is what the
// operator's refused choice would have changed.
void TPropertyPanel::ShowRefusal(PropertyRefusal refusal) {
    const char* message = PropertyRefusalMessage(refusal);
    // A null or empty message shows no box, so CutNotForWorkType only puts the boxes back.
    if (message && *message) MessageBox(QString::fromUtf8(message), kCaption, MB_OK);
    ShowCurrentPole();
}

void TPropertyPanel::ApplySelectedSize(EditDocument& doc) {
    std::string font;
    // With no font entry selected, the font passed to SizeEntryHeight is empty.
    if (P_FontName->currentIndex() >= 0) font = ToCp932(P_FontName->currentText()).value_or(std::string());
    // With no entry selected (a height no entry shows) the poles keep their heights.
    if (const auto height = SizeEntryHeight(Glyphsets(), font, P_FontSize->currentIndex()))
        ApplyFontSize(doc, *height);
}

void TPropertyPanel::P_FontNameChange() {
    RunOperation([this](EditDocument& doc) {
        const auto name = ToCp932(P_FontName->currentText());
        // A name CP932 cannot hold changes nothing. FontListFrom excludes such names, but
        // SetFontNames may be handed others.
        if (!name) return PropertyRefusal::None;
        // Read before ApplyFontName replaces the current pole's font.
        const bool wasGlyph = IsGlyphFontName(doc.CurrentPole->Font.Name);
        const bool glyph = IsGlyphFontName(*name);
        // Switched before ApplySelectedSize, so the size index refers to the new list. For
        // example, going from a system font at Ｌ文字 to a glyph family rebuilds three entries, and
        // the mapped entry's height is applied in the glyph family.
        SetFontSizeList(glyph);
        ApplyFontName(doc, *name);
        // A glyph family has its own heights: the size is applied again in
        // the new font whenever the old or the new one is a glyph family.
        if (wasGlyph || glyph) ApplySelectedSize(doc);
        return PropertyRefusal::None;
    });
}

void TPropertyPanel::P_FontSizeChange() {
    RunOperation([this](EditDocument& doc) {
        ApplySelectedSize(doc);
        return PropertyRefusal::None;
    });
}

void TPropertyPanel::P_DataLineChange() {
    const int entry = P_DataLine->currentIndex();
    // -1 means no entry is selected, which maps to no line count.
    if (entry < 0) return;
    // Entries 0-2 become line counts 1-3.
    RunOperation([entry](EditDocument& doc) { return ApplyLineCount(doc, entry + 1); });
}

void TPropertyPanel::P_SplitLineChange() {
    // Entry 1 is あり; entry 0 or no entry turns split lines off.
    const bool on = P_SplitLine->currentIndex() == 1;
    RunOperation([on](EditDocument& doc) { return ApplySplitLine(doc, on); });
}

void TPropertyPanel::P_AngleChange() {
    const bool vertical = P_Angle->currentIndex() == 0;
    RunOperation([vertical](EditDocument& doc) { return ApplyVertical(doc, vertical); });
}

void TPropertyPanel::P_PositionChange() {
    const int position = P_Position->currentIndex();
    if (position < 0) return;
    RunOperation([position](EditDocument& doc) {
        ApplyPosition(doc, position);
        return PropertyRefusal::None;
    });
}

void TPropertyPanel::P_DividingLineChange() {
    const int entry = P_DividingLine->currentIndex();
    if (entry < 0) return;
    const bool cut = entry == kCutEntry;
    // An entry within dlSolid..dlBothEnds is passed as the kind itself, and ShowPole maps kinds
    // back the same way, so the list order must match those values. Entry 0 and カット pass dlNone,
    // with the cut carried by the flag.
    const int kind = entry >= dlSolid && entry <= dlBothEnds ? entry : dlNone;
    RunOperation([kind, cut](EditDocument& doc) { return ApplyDividingLine(doc, kind, cut); });
}

bool TPropertyPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter are swallowed whether or not the editor takes the focus; every other
        // key passes through.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in a box goes on to the typing: the first input box.
            if (auto* box = qobject_cast<QComboBox*>(watched)) box->hidePopup();
            if (target_) target_->FocusFirstInputBox();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPropertyPanel::PitchEditKeyPress(QChar& key) {
    // Only a carriage return acts, and it is cleared so the edit does not process it further.
    if (key != QChar(u'\r')) return;
    key = QChar();
    PropertyTarget* target = EnabledTarget();
    if (!target || !target->Document().CurrentPole) {
        // Rewrites the stored value, which discards the typed text.
        PitchEdit->SetValue(PitchEdit->Value()); // nothing takes the typed text
        return;
    }
    // An invalid text shows the previous value again.
    if (!PitchEdit->SetTextToVal(true)) return;
    // Grid labels apply the pitch to every pole, other work types only to the selection.
    ApplyPitch(target->Document(), PitchEdit->Value());
    target->PropertiesApplied();
}

// A pitch typed without Enter is dropped.
void TPropertyPanel::PitchEditExit() {
    PitchEdit->SetValue(PitchEdit->Value());
}

void TPropertyPanel::PitchViewKeyPress(QChar& key) {
    // Without an editor the key is left to the box.
    if (key != QChar(u'\r') || !target_) return;
    PropertyTarget* target = target_;
    EditDocument& doc = target->Document();
    if (doc.WorkType == wtGridLabel) return; // read-only: a grid label's pitch comes from its work settings
    key = QChar();
    // The printer reads the pitch of a document whose job is queued.
    if (!target->Enabled()) {
        // A disabled editor gets the document's standard pitch back in the box.
        ShowValue(PitchView, doc.WorkPitch);
        return;
    }
    const double old = PitchView->Value();
    // Focus then moves to HabaEdit. If the value is unchanged (typing 5.00 over 5, say), focus
    // returns and nothing is applied.
    PitchView->SetTextToVal(true);
    HabaEdit->setFocus();
    const double pitch = PitchView->Value();
    if (pitch == old) {
        PitchView->setFocus();
        return;
    }
    // PropertiesApplied runs only when ChangeStandardPitch reports that it changed the document.
    if (ChangeStandardPitch(doc, pitch)) target->PropertiesApplied();
}

void TPropertyPanel::NowNoChange(int value) {
    if (!target_) return;
    EditDocument& doc = target_->Document();
    // NowNoRule decides which pole to jump to and whether the box must show a different number
    // from the one typed.
    const NowNoMove move = NowNoRule(value, doc.PoleCount);
    if (move.SnapBack) {
        const QSignalBlocker blocker(NowNo);
        NowNo->setValue(move.Jump);
    }
    doc.JumpToPole(move.Jump);
}

void TPropertyPanel::WorkPropertyBtnClick() {
    // A document the printer holds is refused before anything is asked,
    // also while its editor is disabled for a queued job.
    if (target_ && WorkPropertyRefused && WorkPropertyRefused(*target_)) return;
    PropertyTarget* target = EnabledTarget();
    if (!target) return;
    // Only Yes goes on; No or closing the box changes nothing.
    if (MessageBox(
            QStringLiteral("ワークデータを変更するとデータが入りきらないことがあります。よろしいですか？"),
            kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (WorkPropertyRequested) WorkPropertyRequested(*target);
    // The wizard may have switched the active editor; if it did, this editor is left alone.
    if (target_ != target) return;
    // Whatever the wizard's answer, the editor shows its document afresh.
    EditDocument& doc = target->Document();
    RefreshPropertyPanel(target);
    // The current pole is selected again after the refresh, so the grid and the pole page agree.
    doc.SelectPole(doc.CurrentPole);
    target->PropertiesApplied();
}

} // namespace rk
