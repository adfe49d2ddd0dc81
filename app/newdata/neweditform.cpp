/*
 * Builds the three-page new-data wizard (size, nameplate, custom layout) and keeps its controls
 * consistent with the chosen work type. A work type change goes through WorkEditChange, which
 * resets ranges, defaults and the allowed dividing lines from LimitsOf and the settings section;
 * LoadValues feeds in a document's or a registered size's values on top of that. OK commits width
 * and pitch, checks the fit through rk::FitCheck unless the custom layout is on, and freezes font,
 * size, width and pitch, which Result then packs with the live controls into a WizardResult. An
 * event filter on every focusable child walks the focus on Enter and Escape through FormKeyPress,
 * and application focus changes put a hint into Msg1 through Guidance.
 */
#include "app/newdata/neweditform.h"

#include "app/newdata/customlayoutpage.h"
#include "app/newdata/wizarddialogs.h"
#include "app/newdata/workimages.h"
#include "app/newdata/worklistdialog.h"
#include "app/properties/propertypanel.h"
#include "app/properties/sortedfontbox.h"
#include "components/widgets/controlnames.h"
#include "components/widgets/cp932validator.h"
#include "components/widgets/floatedit.h"
#include "document/worktexts.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/help.h"
#include "platform/messagebox.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace rk {

namespace {

// Fixed client size in pixels; the constructor passes it to setFixedSize, so the dialog cannot be
// resized.
constexpr int kClientWidth = 494;
constexpr int kClientHeight = 448;

// Captions in button id order: id 0 is none, 1-5 are the dividing lines and 6 is cut, the same
// numbering WorkStyleData::Dividing and WizardResult use.
const char* const kDividingCaptions[7] = {"なし", "実線", "点線", "太線", "中央線", "両端線", "カット"};

TFloatEdit* NewFloat(QWidget* parent) {
    return new TFloatEdit(parent);
}

// Picks the captions by entry count alone: a list of kGlyphSizeEntries items gets the glyph size
// names, any other count the wizard's standard names. The rest of the form also tells the two
// lists apart by FontSize->count().
QStringList SizeNames(int count) {
    QStringList names;
    if (count == kGlyphSizeEntries) {
        for (const char* n : kGlyphSizeNames)
            names << QString::fromUtf8(n);
    } else {
        for (const char* n : kWizardSizeNames)
            names << QString::fromUtf8(n);
    }
    return names;
}

} // namespace

// Builds every page, wires the signals, then applies construction defaults from the tube and plate
// sections; the event filter is installed last so that it covers every focusable child made above,
// including those inside CustomPage.
TNewEditForm::TNewEditForm(const Settings& settings, QWidget* owner) : QDialog(owner), settings_(settings) {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFixedSize(kClientWidth, kClientHeight);
    // Both helper dialogs are made once with the wizard as parent and reused on each button press.
    WSelForm = new TWSelForm(this);
    SecGrpDialog = new TSecGrpDialog(this);

    PageCtl = new QTabWidget(this);
    SizeSheet = new QWidget(PageCtl);
    PSheet = new QWidget(PageCtl);
    CustomSheet = new QWidget(PageCtl);
    PageCtl->addTab(SizeSheet, QStringLiteral("サイズ"));
    PageCtl->addTab(PSheet, QStringLiteral("記銘板"));
    PageCtl->addTab(CustomSheet, QStringLiteral("特殊入力"));

    // The size page.
    Msg1 = new QLabel(QString::fromUtf8(kWorkEditHint), SizeSheet);
    Msg1->setFrameShape(QFrame::Panel);
    Msg1->setFrameShadow(QFrame::Sunken);
    Msg1->setMinimumHeight(22);
    // Items are added in work type order, so currentIndex is the work type number throughout the
    // form.
    WorkEdit = new QComboBox(SizeSheet);
    for (int type = 0; type < WorkTypeCount; ++type)
        WorkEdit->addItem(FromCp932(WorkTypeName(type)));
    WorkPaint = new QLabel(SizeSheet);
    WorkPaint->setFixedSize(kWorkImageWidth, kWorkImageHeight);
    HabaEdit = NewFloat(SizeSheet);
    HabaLbl = new QLabel(QStringLiteral("φ"), SizeSheet);
    PitchEdit = NewFloat(SizeSheet);
    ListSelBtn = new QPushButton(QStringLiteral("登録サイズ"), SizeSheet);
    ZentyouBtn = new QPushButton(QStringLiteral("全長入力"), SizeSheet);
    FontName = new QComboBox(SizeSheet);
    FontSize = new QComboBox(SizeSheet);
    // Starts on the standard size list; RebuildSizeList swaps in the glyph size list when a glyph
    // font is chosen.
    FontSize->addItems(SizeNames(kStandardSizeEntries));
    FListBtn = new QPushButton(QStringLiteral("文字サイズヘルプ"), SizeSheet);
    FListBtn->setToolTip(QStringLiteral("以前のKorvel製フォントとの文字サイズ比較表"));

    auto* dividing = new QGroupBox(QStringLiteral("しきり線"), SizeSheet);
    KBoundGroup = new QButtonGroup(this);
    auto* dividingLayout = new QGridLayout(dividing);
    // Button ids equal the caption index, so checkedId is the stored dividing value; the grid
    // places four buttons per row.
    for (int i = 0; i < 7; ++i) {
        KBoundBtn[std::size_t(i)] = new QRadioButton(QString::fromUtf8(kDividingCaptions[i]), dividing);
        KBoundGroup->addButton(KBoundBtn[std::size_t(i)], i);
        dividingLayout->addWidget(KBoundBtn[std::size_t(i)], i / 4, i % 4);
    }
    auto* lineGroup = new QGroupBox(QStringLiteral("印字行数"), SizeSheet);
    LineNoGrp = lineGroup;
    LineNoGroup = new QButtonGroup(this);
    auto* lineLayout = new QHBoxLayout(lineGroup);
    const char* const lineCaptions[3] = {"１行", "２行", "３行"};
    for (int i = 0; i < 3; ++i) {
        LineNoBtn[std::size_t(i)] = new QRadioButton(QString::fromUtf8(lineCaptions[i]), lineGroup);
        // Ids are 1-3, the line count itself, not the button index.
        LineNoGroup->addButton(LineNoBtn[std::size_t(i)], i + 1);
        lineLayout->addWidget(LineNoBtn[std::size_t(i)]);
    }
    Button1 = new QPushButton(QStringLiteral("その他"), lineGroup);
    lineLayout->addWidget(Button1);
    auto* angleGroup = new QGroupBox(QStringLiteral("印字方向"), SizeSheet);
    Angle = angleGroup;
    AngleBtn1 = new QRadioButton(QStringLiteral("横方向印字"), angleGroup);
    AngleBtn2 = new QRadioButton(QStringLiteral("縦方向印字"), angleGroup);
    auto* angleLayout = new QHBoxLayout(angleGroup);
    angleLayout->addWidget(AngleBtn1);
    angleLayout->addWidget(AngleBtn2);
    ChkPitchChg = new QCheckBox(QStringLiteral("データに合わせてピッチを伸ばす"), SizeSheet);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("ワークの種類"), SizeSheet), 0, 0);
    top->addWidget(WorkEdit, 0, 1, 1, 3);
    top->addWidget(WorkPaint, 0, 4, 3, 1);
    top->addWidget(new QLabel(QStringLiteral("幅"), SizeSheet), 1, 0);
    top->addWidget(HabaEdit, 1, 1);
    top->addWidget(HabaLbl, 1, 2);
    top->addWidget(ListSelBtn, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("ピッチ"), SizeSheet), 2, 0);
    top->addWidget(PitchEdit, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("mm"), SizeSheet), 2, 2);
    top->addWidget(ZentyouBtn, 2, 3);
    top->addWidget(new QLabel(QStringLiteral("フォント"), SizeSheet), 3, 0);
    top->addWidget(FontName, 3, 1, 1, 4);
    top->addWidget(new QLabel(QStringLiteral("文字サイズ"), SizeSheet), 4, 0);
    top->addWidget(FontSize, 4, 1, 1, 3);
    top->addWidget(FListBtn, 4, 4);
    auto* sizeLayout = new QVBoxLayout(SizeSheet);
    sizeLayout->addWidget(Msg1);
    sizeLayout->addLayout(top);
    sizeLayout->addWidget(dividing);
    auto* row = new QHBoxLayout;
    row->addWidget(lineGroup);
    row->addWidget(angleGroup);
    sizeLayout->addLayout(row);
    sizeLayout->addWidget(ChkPitchChg);
    sizeLayout->addStretch();

    // The nameplate page.
    FSpace = NewFloat(PSheet);
    BSpace = NewFloat(PSheet);
    InfoSize = NewFloat(PSheet);
    // The margins and the information area are limited to 0-100 mm with one decimal and start at
    // 0.
    SetRange(FSpace, 2, 1, 0, 100, 0);
    SetRange(BSpace, 2, 1, 0, 100, 0);
    SetRange(InfoSize, 3, 1, 0, 100, 0);
    InfoFSize = new QComboBox(PSheet);
    for (const char* n : kInfoSizeNames)
        InfoFSize->addItem(QString::fromUtf8(n));
    InfoEdit = new QLineEdit(PSheet);
    // Information text is kept to characters CP932 can encode, since Result and the registered
    // sizes store it as CP932 bytes.
    InfoEdit->setValidator(new Cp932Validator(InfoEdit));
    auto* plateLayout = new QFormLayout(PSheet);
    plateLayout->addRow(QStringLiteral("前マージン (mm)"), FSpace);
    plateLayout->addRow(QStringLiteral("後マージン (mm)"), BSpace);
    plateLayout->addRow(new QLabel(QStringLiteral("前後共に 0 ～ 100ｍｍ まで選択可能"), PSheet));
    plateLayout->addRow(QStringLiteral("情報エリア (mm)"), InfoSize);
    plateLayout->addRow(QStringLiteral("文字サイズ"), InfoFSize);
    plateLayout->addRow(QStringLiteral("情報"), InfoEdit);

    // The custom layout page; its editor is built into CustomPnl.
    CBoxCustom = new QCheckBox(QStringLiteral("カスタムデータ入力を有効にする。"), CustomSheet);
    CustomPnl = new QWidget(CustomSheet);
    // Stays disabled until the custom checkbox is ticked; CBoxCustomClick switches it.
    CustomPnl->setEnabled(false);
    CustomPage = new TCustomLayoutPage(*this, CustomPnl);
    auto* customPnlLayout = new QVBoxLayout(CustomPnl);
    customPnlLayout->setContentsMargins(0, 0, 0, 0);
    customPnlLayout->addWidget(CustomPage);
    auto* customLayout = new QVBoxLayout(CustomSheet);
    customLayout->addWidget(CBoxCustom);
    customLayout->addWidget(CustomPnl, 1);

    OKBtn = new QPushButton(QStringLiteral("全てＯＫ"), this);
    CancelBtn = new QPushButton(kCancelCaption, this);
    // Neither button becomes the default through focus, so Enter does not press a focused button
    // through QDialog's default-button handling; Enter is walked by FormKeyPress instead.
    OKBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageCtl);
    layout->addLayout(buttons);

    NameControls({{PageCtl, "PageCtl"},
                  {SizeSheet, "SizeSheet"},
                  {PSheet, "PSheet"},
                  {CustomSheet, "CustomSheet"},
                  {Msg1, "Msg1"},
                  {WorkEdit, "WorkEdit"},
                  {WorkPaint, "WorkPaint"},
                  {HabaEdit, "HabaEdit"},
                  {HabaLbl, "HabaLbl"},
                  {PitchEdit, "PitchEdit"},
                  {ListSelBtn, "ListSelBtn"},
                  {ZentyouBtn, "ZentyouBtn"},
                  {FontName, "FontName"},
                  {FontSize, "FontSize"},
                  {FListBtn, "FListBtn"},
                  {LineNoGrp, "LineNoGrp"},
                  {Button1, "Button1"},
                  {Angle, "Angle"},
                  {AngleBtn1, "AngleBtn1"},
                  {AngleBtn2, "AngleBtn2"},
                  {ChkPitchChg, "ChkPitchChg"},
                  {FSpace, "FSpace"},
                  {BSpace, "BSpace"},
                  {InfoSize, "InfoSize"},
                  {InfoFSize, "InfoFSize"},
                  {InfoEdit, "InfoEdit"},
                  {OKBtn, "OKBtn"},
                  {CancelBtn, "CancelBtn"},
                  {CBoxCustom, "CBoxCustom"},
                  {CustomPnl, "CustomPnl"}});
    // Numbered from 1, so KBoundBtn1 is the none button with id 0 and KBoundBtn7 is cut.
    for (int i = 0; i < 7; ++i)
        KBoundBtn[std::size_t(i)]->setObjectName(QStringLiteral("KBoundBtn%1").arg(i + 1));
    for (int i = 0; i < 3; ++i)
        LineNoBtn[std::size_t(i)]->setObjectName(QStringLiteral("LineNoBtn%1").arg(i + 1));

    // Fires on every index change, including the programmatic one in SetWorkTypeIndex, so ranges
    // and defaults follow each change of type.
    connect(WorkEdit, &QComboBox::currentIndexChanged, this, [this] { WorkEditChange(); });
    // activated fires only on the operator's own pick, so the programmatic font changes in
    // LoadValues and WorkEditChange do not set FontChanged.
    connect(FontName, &QComboBox::activated, this, [this] {
        FontChanged = 1;
        RebuildSizeList();
    });
    // Shared by FontSize and InfoFSize: either pick sets FontChanged, and the automatic-size test
    // reads FontSize in both cases. Choosing the automatic entry of the standard list also ticks
    // elastic pitch when the work type shows that box.
    const auto sizePicked = [this] {
        FontChanged = 1;
        if (FontSize->count() == kStandardSizeEntries && FontSize->currentIndex() == kAutomaticSizeEntry &&
            LimitsOf(SelectedWorkType()).ElasticShown)
            ChkPitchChg->setChecked(true);
    };
    connect(FontSize, &QComboBox::activated, this, sizePicked);
    connect(InfoFSize, &QComboBox::activated, this, sizePicked);
    // Only the button switched on counts; the one switched off in the same change is ignored.
    // Programmatic checks also fire this, so the flags are cleared again in FormShow.
    connect(KBoundGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) DividingChanged = 1;
    });
    connect(LineNoGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) LinesChanged = 1;
    });
    // Only AngleBtn1 is watched: the two direction buttons share a parent and are mutually
    // exclusive, so any direction change toggles it.
    connect(AngleBtn1, &QRadioButton::toggled, this, [this] { DirectionChanged = 1; });
    connect(ListSelBtn, &QPushButton::clicked, this, [this] { ListSelBtnClick(); });
    connect(ZentyouBtn, &QPushButton::clicked, this, [this] { ZentyouBtnClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(FListBtn, &QPushButton::clicked, this, [this] {
        // HelpRequested stays empty until HelpThrough sets it; an empty one makes the button do
        // nothing.
        if (HelpRequested) HelpRequested(kHelpTopicSizes);
    });
    connect(CBoxCustom, &QCheckBox::clicked, this, [this] { CBoxCustomClick(); });
    connect(PageCtl, &QTabWidget::currentChanged, this, [this] {
        // Each time the custom page is entered its template is refreshed, told whether NewData is
        // 1.
        if (PageCtl->currentWidget() == CustomSheet) CustomPage->SizeTemplate(NewData == 1);
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Receives focus changes from the whole application; Guidance filters them to this window, and
    // the destructor disconnects this before the form goes.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Guidance(now); });

    // Construction: work type 0 with no glyph sets known yet.
    SetWorkTypeIndex(0);
    // Installed families plus substituted names form the font list; SetFontNames keeps the current
    // text, which is still empty here.
    SetFontNames(TPropertyPanel::FontListFrom(QFontDatabase::families() + SubstitutedFontNames()));
    LineNoBtn[0]->setChecked(true);
    AngleBtn1->setChecked(true);
    // Cut (id 6) is the construction default, the same choice WorkEditChange gives a tube when
    // NewData is 1.
    KBoundBtn[6]->setChecked(true);
    // The font and size defaults come from the tube section here; the WorkEditChange run by
    // SetWorkTypeIndex above sets them only when NewData is 1.
    const WorkTypeSettings& tube = settings_.ForWorkType(wtTube);
    SelectFont(tube.DefFont);
    RebuildSizeList();
    // RebuildSizeList runs first so that the index is clamped against the list that matches the
    // chosen font.
    SetSizeIndex(tube.DefFontSize);
    FSpace->SetValue(settings_.ForWorkType(wtPlate).FSpace);
    BSpace->SetValue(settings_.ForWorkType(wtPlate).BSpace);
    InfoSize->SetValue(0);
    InfoFSize->setCurrentIndex(kAutomaticSizeEntry);
    InfoEdit->clear();
    // The second paragraph starts with no lines and a height of 26 dots; Button1Click changes
    // them.
    SecondLines = 0;
    SecondFontHeight = 26;

    // Only widgets existing now are filtered; a control added later would not get the Enter and
    // Escape walk.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(this);
}

TNewEditForm::~TNewEditForm() {
    // Hiding the dialog as it is destroyed moves the focus; the guidance
    // must not run on a form that is already gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Adapts the caller's two-argument help so controls can ask with a topic alone; the wizard is
// passed as owner, and an empty caller function is skipped at call time.
void TNewEditForm::HelpThrough(std::function<void(int topic, QWidget* owner)> help) {
    HelpRequested = [this, help = std::move(help)](int topic) {
        if (help) help(topic, this);
    };
}

// Keeps the selection by text across the re-sort; a name no longer listed makes findText return
// -1, which leaves no font selected.
void TNewEditForm::SetFontNames(const QStringList& names) {
    const QString current = FontName->currentText();
    SetSortedFontNames(FontName, names);
    FontName->setCurrentIndex(FontName->findText(current));
}

// Example: for a width range of 1-50, a default of 0 with an old value of 20 keeps 20, while an
// old value of 80 becomes 1.
void TNewEditForm::SetRange(TFloatEdit* edit, int major, int decimals, double min, double max, double value) {
    const double old = edit->Value();
    edit->SetShape(major, decimals, min, max);
    if (edit->InRange(value))
        edit->SetValue(value);
    else
        // A default the range refuses keeps the old value, and where that is
        // outside the new range too, the range's least value stands in: the
        // document never gets a size the work cannot have.
        edit->SetValue(edit->InRange(old) ? old : min);
}

void TNewEditForm::SelectFont(const std::string& name) {
    // A font that is not installed keeps its name: the settings and
    // documents that name it are not to lose it.
    SelectSortedFont(FontName, FromCp932(name));
}

// Clamps into the list now shown: with three glyph entries, index 5 becomes 2 and -1 becomes 0.
void TNewEditForm::SetSizeIndex(int index) {
    FontSize->setCurrentIndex(std::clamp(index, 0, FontSize->count() - 1));
}

bool TNewEditForm::IsGlyphFont(const std::string& name) const {
    return rk::IsGlyphFontName(Glyphsets, name);
}

// The logic layer decides the list shape the current font needs; items are replaced only when the
// count or index differs, so an unchanged list keeps its selection. A font name CP932 cannot
// encode is treated as empty.
void TNewEditForm::RebuildSizeList() {
    const std::string name = ToCp932(FontName->currentText()).value_or(std::string());
    const SizeList old{FontSize->count(), FontSize->currentIndex()};
    const SizeList now = rk::RebuildSizeList(old, IsGlyphFont(name));
    if (now == old) return;
    FontSize->clear();
    FontSize->addItems(SizeNames(now.Count));
    FontSize->setCurrentIndex(now.Index);
}

// An empty combo (index -1) maps to 5, past the valid types 0-4; callers test it with `> 4` or
// clamp it with std::min(..., 4).
int TNewEditForm::SelectedWorkType() const {
    const int i = WorkEdit->currentIndex();
    return i < 0 ? 5 : i;
}

// Reads the buttons directly, so with none checked the result is 1.
int TNewEditForm::SelectedLines() const {
    return LineNoBtn[2]->isChecked() ? 3 : LineNoBtn[1]->isChecked() ? 2 : 1;
}

// checkedId is -1 when nothing is checked; that becomes 0, none.
int TNewEditForm::DividingChoice() const {
    return std::max(0, KBoundGroup->checkedId());
}

// Cut (6) counts as no dividing line here; only 1-5 pass through.
int TNewEditForm::SelectedDividingLine() const {
    const int c = DividingChoice();
    return c >= 1 && c <= 5 ? c : 0;
}

// A font name CP932 cannot encode is passed as empty, together with the list's count and index.
int TNewEditForm::SelectedFontHeight() const {
    const std::string name = ToCp932(FontName->currentText()).value_or(std::string());
    return rk::SelectedFontHeight(Glyphsets, name, {FontSize->count(), FontSize->currentIndex()});
}

// Types outside 1-4 fall back to 0. When the combo already shows that index, currentIndexChanged
// would not fire, so WorkEditChange is called directly to apply the type's defaults anyway.
void TNewEditForm::SetWorkTypeIndex(int workType) {
    const int index = workType >= 1 && workType <= 4 ? workType : 0;
    if (WorkEdit->currentIndex() == index)
        WorkEditChange();
    else
        WorkEdit->setCurrentIndex(index); // runs the change
}

void TNewEditForm::WorkEditChange() {
    const int type = SelectedWorkType();
    // Skips the empty-combo value 5, which has no limits or settings section.
    if (type > 4) return;
    const WorkTypeLimits& limits = LimitsOf(type);
    const WorkTypeSettings& section = settings_.ForWorkType(std::uint8_t(type));
    SetRange(HabaEdit, limits.WidthDigits, limits.WidthDecimals, limits.WidthMin, limits.WidthMax,
             section.DefaultWidth);
    SetRange(PitchEdit, 3, limits.PitchDecimals, limits.PitchMin, limits.PitchMax, section.DefaultPitch);
    ChkPitchChg->setVisible(limits.ElasticShown);
    // Ticked only when the type shows the box and its settings section asks for elastic pitch.
    ChkPitchChg->setChecked(limits.ElasticShown && section.ElasticPitch);

    // Font, cut and size defaults are applied only when NewData is 1; otherwise the current font
    // and size stay.
    if (NewData == 1) {
        SelectFont(section.DefFont);
        if (type == wtTube) KBoundBtn[6]->setChecked(true);
        RebuildSizeList();
        if (FontSize->count() == kGlyphSizeEntries) {
            // The setting counts S, M, L as 1, 2, 3; SS and the automatic
            // entry have no glyph size and take the nearest.
            const int d = section.DefFontSize;
            SetSizeIndex(d <= 1 ? 0 : d == 2 ? 1 : 2);
        } else {
            SetSizeIndex(section.DefFontSize);
        }
    }

    const bool plate = type == wtPlate;
    ZentyouBtn->setVisible(plate);
    // The nameplate tab and the full-length button exist only for plates, and the size page is
    // made current after every type change.
    PageCtl->setTabVisible(PageCtl->indexOf(PSheet), plate);
    PageCtl->setCurrentWidget(SizeSheet);

    for (int b = 0; b < 7; ++b)
        KBoundBtn[std::size_t(b)]->setEnabled(DividingEnabled(type, b));
    const int normal = NormalisedDividing(type, DividingChoice());
    // Moves a choice the new type forbids to the allowed one; checking it fires idToggled, which
    // sets DividingChanged although the operator picked nothing.
    if (normal != DividingChoice()) KBoundBtn[std::size_t(normal)]->setChecked(true);

    HabaLbl->setText(type == wtTube ? QStringLiteral("φ") : QStringLiteral("mm"));
    WorkPaint->setPixmap(QPixmap::fromImage(WorkImage(type)));
    // The width and pitch hints name the type's range: one shown for the
    // control that keeps the focus must name the new range.
    Guidance(QApplication::focusWidget());
}

// Only a show made by the program runs FormShow; a spontaneous one from the window system, such as
// restoring the window, does not reset the form.
void TNewEditForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// When NewData is 0, a form with GroupsPresent locks width, work type and registered sizes and
// starts the focus on pitch, a ticked custom layout is forced on and shown, otherwise the custom
// tab is hidden, and the registered-size button is hidden in either case.
void TNewEditForm::FormShow() {
    WorkEdit->setFocus();
    if (NewData == 0) {
        if (GroupsPresent) {
            HabaEdit->setEnabled(false);
            WorkEdit->setEnabled(false);
            ListSelBtn->setEnabled(false);
            PitchEdit->setFocus();
        }
        if (CBoxCustom->isChecked()) {
            // A custom layout document keeps its layout: it is shown on
            // and cannot be switched off.
            CBoxCustomClick();
            CBoxCustom->setEnabled(false);
            CustomPage->CstDataLinesChange();
            CustomPage->Template->Visible = true;
            CustomPage->ResetTemplateTags();
            CustomPage->BackgroundMode();
        } else {
            PageCtl->setTabVisible(PageCtl->indexOf(CustomSheet), false);
        }
        ListSelBtn->setVisible(false);
    }
    RebuildSizeList();
    // Cleared after all setup, so toggles made before the dialog appeared, by LoadValues,
    // WorkEditChange or the rebuild, are not reported as the operator's changes.
    FontChanged = LinesChanged = DividingChanged = DirectionChanged = 0;
}

// Gathers the current choices into FitInput for rk::FitCheck; the line gap comes from the type's
// section, with the empty-combo type 5 clamped to 4. On a misfit the operator is warned and false
// is returned.
bool TNewEditForm::FitCheck() {
    FitInput in;
    in.WorkType = SelectedWorkType();
    in.Width = HabaEdit->Value();
    in.Pitch = PitchEdit->Value();
    in.Horizontal = AngleBtn1->isChecked();
    in.FontHeight = SelectedFontHeight();
    in.Lines = SelectedLines();
    in.SecondLines = SecondLines;
    in.SecondFontHeight = SecondFontHeight;
    // Automatic sizing applies only to the automatic entry of the standard list, never to the
    // glyph list.
    in.AutoSize =
        FontSize->count() == kStandardSizeEntries && FontSize->currentIndex() == kAutomaticSizeEntry;
    in.LineGap = settings_.ForWorkType(std::uint8_t(std::min(in.WorkType, 4))).LineSplit;
    if (rk::FitCheck(in)) return true;
    MessageBox(QStringLiteral("指定された文字サイズ、印字行数ではデータが入りません"), kSolverCaption,
               MB_OK | MB_ICONWARNING);
    return false;
}

// Width and pitch are converted from their text before they are read. A custom layout skips the
// fit check; otherwise a misfit keeps the dialog open with the focus on the work type.
void TNewEditForm::OKBtnClick() {
    HabaEdit->SetTextToVal(true);
    PitchEdit->SetTextToVal(true);
    const bool custom = CBoxCustom->isChecked();
    if (!custom && !FitCheck()) {
        WorkEdit->setFocus();
        return;
    }
    // Font, size, width and pitch are frozen here; Result reads these stored values rather than
    // the live controls.
    ChosenFontIndex = FontName->currentIndex();
    ChosenSizeIndex = FontSize->currentIndex();
    ChosenWidth = HabaEdit->Value();
    ChosenPitch = PitchEdit->Value();
    if (custom) CustomPage->Finish();
    accept();
}

// Meant for after OK: the font name comes from the index stored there and stays empty when it is
// out of range, such as -1 for no selection. Template is borrowed from CustomPage, which keeps
// owning it, so it is usable only while the wizard exists, as in RunNewDocument.
WizardResult TNewEditForm::Result() const {
    WizardResult r;
    r.WorkType = SelectedWorkType();
    r.Width = ChosenWidth;
    r.Pitch = ChosenPitch;
    if (ChosenFontIndex >= 0 && ChosenFontIndex < FontName->count())
        r.FontName = ToCp932(FontName->itemText(ChosenFontIndex)).value_or(std::string());
    r.SizeIndex = ChosenSizeIndex;
    r.FontHeight = SelectedFontHeight();
    r.Lines = SelectedLines();
    r.SecondLines = SecondLines;
    r.SecondFontHeight = SecondFontHeight;
    // Cut stays 6 here, unlike SelectedDividingLine, which turns it into 0.
    r.Dividing = DividingChoice();
    r.Vertical = AngleBtn2->isChecked();
    r.Elastic = ChkPitchChg->isChecked();
    r.FrontSpace = FSpace->Value();
    r.BackSpace = BSpace->Value();
    r.InfoSize = InfoSize->Value();
    r.InfoSizeIndex = InfoFSize->currentIndex();
    r.InfoText = ToCp932(InfoEdit->text()).value_or(std::string());
    r.Custom = CBoxCustom->isChecked();
    if (r.Custom) {
        r.Template = CustomPage->Template.get();
        r.AreaCount = CustomPage->AreaCount();
    }
    r.FontChanged = FontChanged;
    r.LinesChanged = LinesChanged;
    r.DividingChanged = DividingChanged;
    r.DirectionChanged = DirectionChanged;
    return r;
}

// Order matters: the work type comes first because WorkEditChange resets width and pitch (and for
// new data the font and size), which are then overwritten; the font goes before RebuildSizeList,
// and that before SetSizeIndex, so the index is clamped against the right list.
void TNewEditForm::LoadValues(const WizardResult& v, ValueSource source) {
    SetWorkTypeIndex(v.WorkType);
    HabaEdit->SetValue(v.Width);
    PitchEdit->SetValue(v.Pitch);
    SelectFont(v.FontName);
    RebuildSizeList();
    SetSizeIndex(v.SizeIndex);
    // Line counts other than 2 or 3 select one line.
    LineNoBtn[std::size_t(v.Lines == 2 || v.Lines == 3 ? v.Lines - 1 : 0)]->setChecked(true);
    // A dividing value outside 1-6 selects none (0).
    KBoundBtn[std::size_t(v.Dividing >= 1 && v.Dividing <= 6 ? v.Dividing : 0)]->setChecked(true);
    // A stored choice the work type does not allow becomes the one it does.
    KBoundBtn[std::size_t(NormalisedDividing(SelectedWorkType(), DividingChoice()))]->setChecked(true);
    (v.Vertical ? AngleBtn2 : AngleBtn1)->setChecked(true);
    ChkPitchChg->setChecked(v.Elastic);
    SecondLines = v.SecondLines;
    SecondFontHeight = v.SecondFontHeight;
    // Nameplate values always come from a registered size, but from a document only when it is a
    // plate, so any other document leaves the construction defaults.
    if (source == ValueSource::RegisteredSize || v.WorkType == wtPlate) {
        FSpace->SetValue(v.FrontSpace);
        BSpace->SetValue(v.BackSpace);
        InfoSize->SetValue(v.InfoSize);
        InfoEdit->setText(FromCp932(v.InfoText));
        InfoFSize->setCurrentIndex(std::clamp(v.InfoSizeIndex, 0, InfoFSize->count() - 1));
    }
    // Only a document sets the custom checkbox; a registered size never turns it on or off.
    if (source == ValueSource::Document) CBoxCustom->setChecked(v.Custom);
}

// Seeds the registered-size dialog's current entry with the wizard's live values so they can be
// registered, and loads back whatever entry is current there on OK. InfoSize stays fractional
// here; only FromValues cuts it to whole mm.
void TNewEditForm::ListSelBtnClick() {
    WorkStyleValues& e = WSelForm->CurrentEntry;
    HabaEdit->SetTextToVal(true);
    PitchEdit->SetTextToVal(true);
    e.Width = HabaEdit->Value();
    e.Pitch = PitchEdit->Value();
    // An empty work type combo is stored as type 0.
    e.WorkType = std::max(0, WorkEdit->currentIndex());
    e.FontName = ToCp932(FontName->currentText()).value_or(std::string());
    e.SizeIndex = FontSize->currentIndex();
    e.Dividing = DividingChoice();
    e.Lines = SelectedLines();
    e.Font2Height = SecondFontHeight;
    e.Lines2 = SecondLines;
    e.Horizontal = AngleBtn1->isChecked() ? 1 : 0;
    e.ElasticPitch = ChkPitchChg->isChecked() ? 1 : 0;
    e.FrontMargin = FSpace->Value();
    e.BackMargin = BSpace->Value();
    e.InfoSize = InfoSize->Value();
    e.InfoSizeIndex = InfoFSize->currentIndex();
    e.InfoText = ToCp932(InfoEdit->text()).value_or(std::string());
    // Cancel leaves the wizard's controls untouched.
    if (!CurrentPrompts().RunDialog(*WSelForm)) return;
    LoadValues(WizardValuesOf(WSelForm->CurrentEntry), ValueSource::RegisteredSize);
}

// The second-paragraph dialog is loaded with the current pair and copies both back only on OK.
void TNewEditForm::Button1Click() {
    SecGrpDialog->Load(SecondLines, SecondFontHeight);
    if (!CurrentPrompts().RunDialog(*SecGrpDialog)) return;
    SecondLines = SecGrpDialog->SelectedLines();
    SecondFontHeight = SecGrpDialog->SelectedFontHeight();
}

// Only the pitch is taken from the full-length dialog, and only on OK.
void TNewEditForm::ZentyouBtnClick() {
    TZenDlg dialog(this);
    if (!CurrentPrompts().RunDialog(dialog)) return;
    PitchEdit->SetValue(dialog.Pitch());
}

// The custom layout takes over font, size, lines, direction and elastic pitch, so those controls
// are disabled while it is on; width, pitch and the dividing choice stay editable.
void TNewEditForm::CBoxCustomClick() {
    const bool on = CBoxCustom->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(FontName), static_cast<QWidget*>(FontSize),
                       static_cast<QWidget*>(LineNoBtn[0]), static_cast<QWidget*>(LineNoBtn[1]),
                       static_cast<QWidget*>(LineNoBtn[2]), static_cast<QWidget*>(AngleBtn1),
                       static_cast<QWidget*>(AngleBtn2), static_cast<QWidget*>(ChkPitchChg)})
        w->setEnabled(!on);
    CustomPnl->setEnabled(on);
    if (on) CustomPage->BackgroundMode();
}

// Hints appear only for controls in this window; focus moving into a helper dialog, which is a
// window of its own, leaves Msg1 alone, and a control without a hint keeps the previous text.
void TNewEditForm::Guidance(QWidget* now) {
    if (!now || now->window() != this) return;
    // The empty-combo type 5 is clamped to 4 so that LimitsOf always gets a valid type.
    const int type = std::min(SelectedWorkType(), 4);
    QString text;
    if (now == WorkEdit)
        text = QString::fromUtf8(kWorkEditHint);
    else if (now == HabaEdit)
        text = QString::fromUtf8(LimitsOf(type).WidthHint);
    else if (now == PitchEdit)
        text = QString::fromUtf8(LimitsOf(type).PitchHint);
    else if (now == ZentyouBtn)
        text = QStringLiteral("記銘板の全長からピッチを計算します");
    else if (now == ListSelBtn)
        text = QStringLiteral("よく使うサイズの読込・編集・保存ができます");
    else if (now == FontName)
        text = QStringLiteral("フォントの種類を選択して下さい");
    else if (now == FontSize || now == InfoFSize)
        text = QStringLiteral("フォントのサイズを選択して下さい");
    else if (LineNoGrp->isAncestorOf(now))
        text = QStringLiteral("印字データ入力行数を選択して下さい");
    else if (Angle->isAncestorOf(now))
        text = QStringLiteral("印字方向を選択して下さい");
    else if (KBoundGroup->buttons().contains(qobject_cast<QAbstractButton*>(now)))
        text = QStringLiteral("しきり線の種類を選択して下さい");
    else
        return;
    Msg1->setText(text);
}

// The checked button of each group is where the Enter and Escape walk lands inside that group.
QWidget* TNewEditForm::CheckedDividing() const {
    return KBoundBtn[std::size_t(DividingChoice())];
}

QWidget* TNewEditForm::CheckedLines() const {
    return LineNoBtn[std::size_t(SelectedLines() - 1)];
}

QWidget* TNewEditForm::CheckedAngle() const {
    return AngleBtn2->isChecked() ? AngleBtn2 : AngleBtn1;
}

// Enter moves forward and Escape back along a fixed order of the size and nameplate pages, and
// Escape on the work type closes the dialog. Every Enter or Escape returns true, so the key is
// consumed even when no move follows; e.g. Enter on a direction button goes to elastic pitch when
// that box is visible, otherwise to OK.
bool TNewEditForm::FormKeyPress(QWidget* focus, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool esc = key == Qt::Key_Escape;
    if (!enter && !esc) return false;
    // The numbers are read (Enter) or restored (Esc) before the focus moves.
    if (auto* number = qobject_cast<TFloatEdit*>(focus)) {
        if (enter)
            number->SetTextToVal(true);
        else
            number->SetValue(number->Value());
    }
    QWidget* next = nullptr;
    const auto isDividing = [&] {
        return KBoundGroup->buttons().contains(qobject_cast<QAbstractButton*>(focus));
    };
    const auto isLines = [&] {
        return LineNoGroup->buttons().contains(qobject_cast<QAbstractButton*>(focus));
    };
    const auto pitchVisible = [&] {
        // isVisibleTo(this) follows the setVisible made in WorkEditChange, whether or not the size
        // page is on screen.
        return ChkPitchChg->isVisibleTo(this) ? static_cast<QWidget*>(ChkPitchChg) : nullptr;
    };
    if (focus == WorkEdit) {
        if (esc) {
            reject();
            return true;
        }
        next = HabaEdit;
    } else if (focus == HabaEdit) {
        next = enter ? static_cast<QWidget*>(PitchEdit) : WorkEdit;
    } else if (focus == PitchEdit) {
        next = enter ? (FontName->isEnabled() ? static_cast<QWidget*>(FontName) : CheckedDividing())
                     : static_cast<QWidget*>(HabaEdit);
    } else if (focus == FontName) {
        next = enter ? static_cast<QWidget*>(FontSize) : PitchEdit;
    } else if (focus == FontSize) {
        next = enter ? CheckedDividing() : FontName;
    } else if (isDividing()) {
        next = enter ? CheckedLines() : FontSize;
    } else if (isLines()) {
        next = enter ? CheckedAngle() : CheckedDividing();
    } else if (focus == AngleBtn1 || focus == AngleBtn2) {
        if (enter) {
            next = pitchVisible() ? pitchVisible() : OKBtn;
        } else {
            next = CheckedLines();
        }
    } else if (focus == ChkPitchChg) {
        next = enter ? static_cast<QWidget*>(OKBtn) : CheckedAngle();
    } else if (focus == FSpace) {
        // Escape from the first nameplate field goes back to the tab bar.
        next = enter ? static_cast<QWidget*>(BSpace) : PageCtl->tabBar();
    } else if (focus == BSpace) {
        next = enter ? static_cast<QWidget*>(InfoSize) : FSpace;
    } else if (focus == InfoSize) {
        next = enter ? static_cast<QWidget*>(InfoFSize) : BSpace;
    } else if (focus == InfoFSize) {
        next = enter ? static_cast<QWidget*>(InfoEdit) : InfoSize;
    } else if (focus == InfoEdit) {
        next = enter ? static_cast<QWidget*>(OKBtn) : InfoFSize;
    } else if (focus == OKBtn) {
        // Escape on OK returns to the last control of the page shown.
        if (PageCtl->currentWidget() == SizeSheet)
            next = pitchVisible() ? pitchVisible() : CheckedAngle();
        else
            next = InfoEdit;
    }
    // A disabled control cannot take the focus; it then stays where it is.
    if (next && next->isEnabled()) next->setFocus(Qt::TabFocusReason);
    return true;
}

// Installed on every focusable child. With the custom layout on, Enter is swallowed and Escape
// passes on; otherwise Enter and Escape are walked only for the focused widget, because an
// unhandled key event goes on to the parent, which is filtered too.
bool TNewEditForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (CBoxCustom->isChecked()) {
            // With the custom layout on, Enter never moves the focus.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
            return false;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus != watched) return false; // handled once, for the focused control
            return FormKeyPress(static_cast<QWidget*>(watched), key->key());
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rk
