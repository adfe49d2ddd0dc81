/*
 * Builds the settings dialog as tabs: a system page, one page for each work section built from one
 * template, and a page of feed corrections and readable-data plugins. Each work section takes its
 * width and pitch shapes from a per-section table. LoadFrom copies a Settings value into the
 * controls, and StoreTo copies the controls back, skipping empty or out-of-range numbers and names
 * CP932 cannot hold. Each page keeps a walk of fields, in which a radio group counts as one field,
 * and the event filter uses it so that Enter steps forward and Esc back. Leaving either end of the
 * walk moves focus to the tab bar.
 */
#include "configform.h"

#include "app/properties/sortedfontbox.h"
#include "app/settings/logic/configrules.h"
#include "components/widgets/floatedit.h"
#include "components/widgets/grouptitle.h"
#include "document/worktexts.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/library.h"
#include "platform/messagebox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace rk {

namespace {

const QStringList kFullSizes = {
    QStringLiteral("SS文字"), QStringLiteral("Ｓ文字"), QStringLiteral("Ｍ文字"),
    QStringLiteral("Ｌ文字"), QStringLiteral("2L文字"), QStringLiteral("3L文字"),
    QStringLiteral("4L文字"), QStringLiteral("5L文字"), QStringLiteral("自動設定")};
const QStringList kGlyphSizes = {QStringLiteral("Ｓ文字"), QStringLiteral("Ｍ文字"),
                                 QStringLiteral("Ｌ文字")};
const QString kRestartText = QStringLiteral("変更内容を有効にする為、プログラムを再起動してください");

// These are the object-name prefixes, indexed by work section in section order.
const char* const kPrefixes[kWorkSectionCount] = {"T", "P", "M", "L"};

// The digits of a page's width and pitch and their ranges.
struct EditShape {
    int major, miner;
    double min, max;
};
struct PageShape {
    EditShape width, pitch;
};
// There is one row per work section, in section order, and each shape goes unchanged to
// TFloatEdit::SetShape.
const PageShape kShapes[kWorkSectionCount] = {
    {{1, 1, 2.0, 8.0}, {3, 0, 6, 100}},
    {{2, 1, 4.0, 12.0}, {3, 2, 3.0, 100.0}},
    {{2, 0, 5, 12}, {2, 0, 8, 90}},
    {{2, 1, 4.0, 13.0}, {3, 2, 3.0, 100.0}},
};

// For example, Name("T", "Page") gives "TPage".
QString Name(const char* prefix, const char* rest) {
    return QLatin1String(prefix) + QLatin1String(rest);
}

TFloatEdit* FloatBox(QWidget* parent, const EditShape& shape, const QString& name) {
    auto* edit = new TFloatEdit(parent);
    edit->SetShape(shape.major, shape.miner, shape.min, shape.max);
    edit->setObjectName(name);
    edit->setMaximumWidth(80);
    return edit;
}

QSpinBox* DotBox(QWidget* parent, const QString& name) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, 20);
    box->setObjectName(name);
    return box;
}

QCheckBox* Check(QWidget* parent, const QString& text, const QString& name) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

// A group of radio buttons named prefix + base + 1..n.
template <std::size_t N>
QGroupBox* Radios(QWidget* parent, const QString& title, const QString& baseName,
                  const std::array<const char*, N>& captions, std::array<QRadioButton*, N>& buttons) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    // The button group, owned by the group box, keeps the buttons exclusive.
    auto* exclusive = new QButtonGroup(group);
    for (std::size_t i = 0; i < N; ++i) {
        buttons[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
        buttons[i]->setObjectName(baseName + QString::number(i + 1));
        exclusive->addButton(buttons[i]);
        layout->addWidget(buttons[i]);
    }
    return group;
}

bool ValidValue(const TFloatEdit* edit) {
    // A null edit, meaning a field that this page lacks, is not valid, and neither is empty text
    // or a value outside the edit's range.
    return edit && edit->InRange(edit->Value()) && !edit->text().isEmpty();
}

void StoreFloat(const TFloatEdit* edit, double& field) {
    // An invalid value leaves the setting as it was.
    if (ValidValue(edit)) field = edit->Value();
}

} // namespace

TConfigForm::TConfigForm(const QStringList& fontNames, const Glyphset* glyphsets, QWidget* owner)
    : QDialog(owner), fontNames_(fontNames), glyphsets_(glyphsets) {
    setWindowTitle(QStringLiteral("環境設定"));
    setObjectName(QStringLiteral("ConfigForm"));

    PageCtl = new QTabWidget(this);
    PageCtl->setObjectName(QStringLiteral("PageCtl"));
    BuildSystemPage();
    for (int s = 0; s < kWorkSectionCount; ++s)
        BuildWorkPage(s);
    // This must come after the tube page is built, because that is where the checkbox is created.
    ChkSequential = Pages[wsTube].Sequential;
    BuildOtherPage();
    // This runs after every page is built, so that each group box on the tabs is covered.
    for (QGroupBox* group : PageCtl->findChildren<QGroupBox*>())
        KeepTitleWhole(*group);

    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(kCancelCaption, this);
    DefaultBtn = new QPushButton(QStringLiteral("初期値に戻す"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    DefaultBtn->setObjectName(QStringLiteral("DefaultBtn"));
    // No button is auto-default, so none of them claims Enter.
    OkBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    DefaultBtn->setAutoDefault(false);
    connect(OkBtn, &QPushButton::clicked, this, &TConfigForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(DefaultBtn, &QPushButton::clicked, this, &TConfigForm::DefaultBtnClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DefaultBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageCtl);
    layout->addLayout(buttons);

    // A plugin's Module is taken as a SharedLibrary. A plugin with no module, or a library without
    // the export, shows nothing.
    ShowReadOptions = [](const ImportInfo& info) {
        auto* library = static_cast<SharedLibrary*>(info.Module);
        if (!library) return;
        if (auto show = library->Export<ShowReadOptionsFn>(kShowReadOptions)) show();
    };

    // Enter and Esc are the form's own keys on every control.
    PageCtl->tabBar()->installEventFilter(this);
    // Only controls that exist now and can take focus are filtered, so labels and group boxes are
    // left out.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus) child->installEventFilter(this);
}

TConfigForm::~TConfigForm() = default;

void TConfigForm::BuildSystemPage() {
    SystemPage = new QWidget(PageCtl);
    SystemPage->setObjectName(QStringLiteral("SystemPage"));
    CommPort = new QComboBox(SystemPage);
    CommPort->addItems(
        {QStringLiteral("COM１"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")});
    CommPort->setObjectName(QStringLiteral("CommPort"));
    CommBaud = new QComboBox(SystemPage);
    CommBaud->addItems({QStringLiteral("１９２００BPS"), QStringLiteral("３８４００BPS"),
                        QStringLiteral("５７６００BPS"), QStringLiteral("１１５２００BPS")});
    CommBaud->setObjectName(QStringLiteral("CommBaud"));
    auto* serial = new QGroupBox(QStringLiteral("シリアルポート"), SystemPage);
    auto* serialLayout = new QFormLayout(serial);
    serialLayout->addRow(QStringLiteral("シリアルポート"), CommPort);
    serialLayout->addRow(QStringLiteral("ボーレート"), CommBaud);

    auto* head = new QGroupBox(QStringLiteral("ヘッド使用位置"), SystemPage);
    HeadPosition = new QSlider(Qt::Horizontal, head);
    // There are three positions: value 0 sits at the left under the label ３, and 2 sits at the
    // right under １.
    HeadPosition->setRange(0, 2);
    HeadPosition->setPageStep(1);
    HeadPosition->setTickPosition(QSlider::TicksBelow);
    HeadPosition->setTickInterval(1);
    HeadPosition->setObjectName(QStringLiteral("HeadPosition"));
    auto* marks = new QHBoxLayout;
    marks->addWidget(new QLabel(QStringLiteral("３"), head));
    marks->addStretch();
    marks->addWidget(new QLabel(QStringLiteral("２"), head));
    marks->addStretch();
    marks->addWidget(new QLabel(QStringLiteral("１"), head));
    auto* headLayout = new QVBoxLayout(head);
    headLayout->addWidget(HeadPosition);
    headLayout->addLayout(marks);

    ChkBuzzer = Check(SystemPage, QStringLiteral("エラー発生時に音を鳴らす。"), QStringLiteral("ChkBuzzer"));
    ChkEndBuzzer =
        Check(SystemPage, QStringLiteral("印字終了時に音を鳴らす。"), QStringLiteral("ChkEndBuzzer"));
    ChkHint = Check(SystemPage, QStringLiteral("ウインドウの最下行にヒントを表示する。"),
                    QStringLiteral("ChkHint"));
    ChkPreviewOpen = Check(SystemPage, QStringLiteral("デフォルトで印字イメージを表示する。"),
                           QStringLiteral("ChkPreviewOpen"));
    ChkQuant = Check(SystemPage, QStringLiteral("印字数量入力を省略する。"), QStringLiteral("ChkQuant"));
    ChkInputOver =
        Check(SystemPage, QStringLiteral("入力あふれを無視する。"), QStringLiteral("ChkInputOver"));

    auto* top = new QHBoxLayout;
    top->addWidget(serial);
    top->addWidget(head);
    auto* layout = new QVBoxLayout(SystemPage);
    layout->addLayout(top);
    for (QCheckBox* box : {ChkBuzzer, ChkEndBuzzer, ChkHint, ChkPreviewOpen, ChkQuant, ChkInputOver})
        layout->addWidget(box);
    layout->addStretch();
    PageCtl->addTab(SystemPage, QStringLiteral("システム"));
    // Only these five controls are in the system page's walk. Enter or Esc on its other checkboxes
    // is swallowed and the focus stays where it is.
    walk_[0] = {{CommPort}, {CommBaud}, {HeadPosition}, {ChkBuzzer}, {ChkHint}};
}

void TConfigForm::BuildWorkPage(int section) {
    const char* x = kPrefixes[section];
    WorkPage& w = Pages[std::size_t(section)];
    QWidget* page = w.Page = new QWidget(PageCtl);
    page->setObjectName(Name(x, "Page"));
    // Each section's width and pitch shapes come from its row of kShapes.
    const PageShape& shape = kShapes[section];

    auto* size = new QGroupBox(QStringLiteral("デフォルトサイズ"), page);
    auto* sizeLayout = new QFormLayout(size);
    w.DefWidth = FloatBox(size, shape.width, Name(x, "DefWidth"));
    w.DefPitch = FloatBox(size, shape.pitch, Name(x, "DefPitch"));
    sizeLayout->addRow(QStringLiteral("幅 (mm)"), w.DefWidth);
    sizeLayout->addRow(QStringLiteral("ピッチ (mm)"), w.DefPitch);
    QGroupBox* margins = nullptr;
    // Only the plate page has margins, and it takes them in place of the dot group that every
    // other page has.
    if (section == wsPlate) {
        margins = new QGroupBox(QStringLiteral("デフォルトマージン"), page);
        auto* marginLayout = new QFormLayout(margins);
        const EditShape space{2, 1, 0.0, 100.0};
        w.FSpace = FloatBox(margins, space, QStringLiteral("PFSpace"));
        w.BSpace = FloatBox(margins, space, QStringLiteral("PBSpace"));
        marginLayout->addRow(QStringLiteral("前 (mm)"), w.FSpace);
        marginLayout->addRow(QStringLiteral("後 (mm)"), w.BSpace);
    }
    QGroupBox* dots = nullptr;
    if (section != wsPlate)
        dots = Radios<3>(page, QStringLiteral("「・」印字"), Name(x, "DotBtn"), {"なし", "前付け", "後付け"},
                         w.DotBtn);

    auto* gaps = new QGroupBox(QStringLiteral("ドット"), page);
    auto* gapLayout = new QFormLayout(gaps);
    w.FontSplit = DotBox(gaps, Name(x, "FontSplit"));
    w.LineSplit = DotBox(gaps, Name(x, "LineSplit"));
    gapLayout->addRow(QStringLiteral("文字間ドット"), w.FontSplit);
    gapLayout->addRow(QStringLiteral("行間ドット"), w.LineSplit);

    QGroupBox* position = Radios<3>(page, QStringLiteral("印字ポジション"), Name(x, "PositionBtn"),
                                    {"前詰め", "センター", "後詰め"}, w.PositionBtn);
    QGroupBox* between =
        Radios<2>(page, QStringLiteral("行間ライン"), Name(x, "BetweenBtn"), {"あり", "なし"}, w.BetweenBtn);
    // DotBtn[0] is null on the plate page, which has no dot group.
    if (w.DotBtn[0]) w.DotBtn[0]->setChecked(true);
    w.PositionBtn[1]->setChecked(true);
    w.BetweenBtn[1]->setChecked(true);

    auto* font = new QGroupBox(QStringLiteral("フォント"), page);
    auto* fontLayout = new QFormLayout(font);
    w.FontName = new QComboBox(font);
    w.FontName->setObjectName(Name(x, "FontName"));
    w.FontName->setAttribute(Qt::WA_InputMethodEnabled, false);
    SetSortedFontNames(w.FontName, fontNames_);
    // Nothing is selected until LoadFrom picks the stored font.
    w.FontName->setCurrentIndex(-1);
    w.FSize = new QComboBox(font);
    w.FSize->setObjectName(Name(x, "FSize"));
    w.FSize->addItems(kFullSizes);
    w.FSize->setCurrentIndex(-1);
    fontLayout->addRow(QStringLiteral("デフォルトフォント"), w.FontName);
    fontLayout->addRow(QStringLiteral("デフォルト文字サイズ"), w.FSize);
    // activated fires only on a user's choice, so when LoadFrom selects a font it does not trigger
    // this; LoadFrom builds the size list itself.
    connect(w.FontName, &QComboBox::activated, this, [this, section] { FontNameChange(section); });

    auto* checks = new QVBoxLayout;
    // The tube page gets the sequential box, the tube and LLabel pages get the elastic box, and
    // the plate page gets the cut box where the others get the loop box.
    if (section == wsTube) {
        w.Sequential = Check(page, QStringLiteral("逐次印字を行う"), QStringLiteral("ChkSequential"));
        checks->addWidget(w.Sequential);
    }
    if (section == wsTube || section == wsLLabel) {
        w.Elastic = Check(page, QStringLiteral("入力データにあわせてピッチを伸ばす"), Name(x, "ChkElastic"));
        checks->addWidget(w.Elastic);
    }
    if (section == wsPlate) {
        w.Cut = Check(page, QStringLiteral("記銘板の前後をカットする"), QStringLiteral("ChkPCut"));
        checks->addWidget(w.Cut);
    } else {
        w.Loop = Check(page, QStringLiteral("印字ループを極単位にする"), Name(x, "ChkLoop"));
        checks->addWidget(w.Loop);
    }

    auto* grid = new QGridLayout(page);
    grid->addWidget(size, 0, 0);
    // Column 1 holds the margins on the plate page and the dot group on every other page.
    grid->addWidget(margins ? margins : dots, 0, 1);
    grid->addWidget(gaps, 0, 2);
    grid->addWidget(position, 1, 0);
    grid->addWidget(between, 1, 1);
    grid->addWidget(font, 2, 0, 1, 2);
    grid->addLayout(checks, 2, 2);
    grid->setRowStretch(3, 1);
    PageCtl->addTab(page, FromCp932(WorkSectionCaption(section)));

    // Slot section + 1 matches the tab index, because the system page is tab 0 and the work pages
    // follow in section order.
    std::vector<std::vector<QWidget*>>& walk = walk_[std::size_t(section + 1)];
    walk = {{w.DefWidth}, {w.DefPitch}};
    // For example, the plate walk is width, pitch, both margins, the two dot counts, position,
    // line, font, size and cut, which makes 11 fields.
    if (w.FSpace) walk.insert(walk.end(), {{w.FSpace}, {w.BSpace}});
    if (w.DotBtn[0]) walk.push_back({w.DotBtn[0], w.DotBtn[1], w.DotBtn[2]});
    walk.insert(walk.end(), {{w.FontSplit},
                             {w.LineSplit},
                             {w.PositionBtn[0], w.PositionBtn[1], w.PositionBtn[2]},
                             {w.BetweenBtn[0], w.BetweenBtn[1]},
                             {w.FontName},
                             {w.FSize}});
    // Only the checkboxes this section built join the walk, in the order they are laid out.
    for (QCheckBox* box : {w.Sequential, w.Cut, w.Elastic, w.Loop})
        if (box) walk.push_back({box});
}

void TConfigForm::BuildOtherPage() {
    OtherPage = new QWidget(PageCtl);
    OtherPage->setObjectName(QStringLiteral("OtherPage"));
    auto* feed = new QGroupBox(QStringLiteral("チューブ径による送り補正"), OtherPage);
    auto* feedLayout = new QGridLayout(feed);
    const char* const rows[6] = {"２～２．９φ", "３～３．９φ", "４～４．９φ",
                                 "５～５．９φ", "６～６．９φ", "７～７．９φ"};
    const char* const names[6] = {"TikRev2_3", "TikRev3_4", "TikRev4_5",
                                  "TikRev5_6", "TikRev6_7", "TikRev7_8"};
    for (int r = 0; r < 6; ++r) {
        // Each correction accepts 90 to 110, the range that the note below the rows shows.
        TikRev[std::size_t(r)] = FloatBox(feed, {3, 1, 90.0, 110.0}, QLatin1String(names[r]));
        feedLayout->addWidget(new QLabel(QString::fromUtf8(rows[r]), feed), r, 0);
        feedLayout->addWidget(TikRev[std::size_t(r)], r, 1);
        feedLayout->addWidget(new QLabel(QStringLiteral("％"), feed), r, 2);
        // Only the six corrections are in this page's walk; Enter and Esc on the plugin list are
        // swallowed.
        walk_[5].push_back({TikRev[std::size_t(r)]});
    }
    feedLayout->addWidget(new QLabel(QStringLiteral("※設定範囲［ 90.0 ～ 110.0 ％ ］"), feed), 6, 0, 1, 3);

    auto* plugins = new QGroupBox(QStringLiteral("読み込み可能データ"), OtherPage);
    PluginList = new QListWidget(plugins);
    PluginList->setObjectName(QStringLiteral("PluginList"));
    RkiCfgBtn = new QPushButton(QStringLiteral("詳細設定"), plugins);
    RkiCfgBtn->setObjectName(QStringLiteral("RkiCfgBtn"));
    // The button stays disabled until a plugin that has options is clicked.
    RkiCfgBtn->setEnabled(false);
    RkiCfgBtn->setAutoDefault(false);
    auto* pluginLayout = new QVBoxLayout(plugins);
    pluginLayout->addWidget(PluginList);
    pluginLayout->addWidget(RkiCfgBtn, 0, Qt::AlignRight);
    connect(PluginList, &QListWidget::itemClicked, this, &TConfigForm::PluginListClick);
    connect(RkiCfgBtn, &QPushButton::clicked, this, &TConfigForm::RkiCfgBtnClick);

    auto* layout = new QHBoxLayout(OtherPage);
    layout->addWidget(feed);
    layout->addWidget(plugins, 1);
    PageCtl->addTab(OtherPage, QStringLiteral("その他"));
}

bool TConfigForm::ConfigIsGlyphFont(const std::string& name) const {
    return IsGlyphFontName(glyphsets_, name);
}

void TConfigForm::ConfigRebuildSizeList(int page, bool glyph) {
    QComboBox* box = Pages[std::size_t(page)].FSize;
    // RebuildSizeList works out the new count and index from the old pair. When nothing changes
    // the box is left alone; otherwise it is refilled and the index restored.
    const SizeList before{box->count(), box->currentIndex()};
    const SizeList after = RebuildSizeList(before, glyph);
    if (after == before) return;
    box->clear();
    // A count of kGlyphSizeEntries picks the three glyph sizes, and any other count picks the nine
    // full sizes.
    box->addItems(after.Count == kGlyphSizeEntries ? kGlyphSizes : kFullSizes);
    box->setCurrentIndex(after.Index);
}

void TConfigForm::SelectFont(QComboBox* box, const std::string& name) {
    SelectSortedFont(box, FromCp932(name));
}

void TConfigForm::FontNameChange(int page) {
    // A name that CP932 cannot hold counts as not a glyph font.
    const std::optional<std::string> name = ToCp932(Pages[std::size_t(page)].FontName->currentText());
    ConfigRebuildSizeList(page, name && ConfigIsGlyphFont(*name));
}

void TConfigForm::LoadFrom(const Settings& s) {
    CommPort->setCurrentIndex(s.Port);
    CommBaud->setCurrentIndex(s.Baudrate);
    HeadPosition->setValue(s.HeadPos);
    ChkBuzzer->setChecked(s.Buzzer);
    ChkEndBuzzer->setChecked(s.EndBuzzer);
    ChkHint->setChecked(s.Hint);
    ChkPreviewOpen->setChecked(s.PreviewShow);
    ChkQuant->setChecked(s.Quant);
    ChkInputOver->setChecked(s.OverCheck);
    for (int i = 0; i < kWorkSectionCount; ++i) {
        const WorkTypeSettings& v = s.Work[std::size_t(i)];
        WorkPage& w = Pages[std::size_t(i)];
        w.DefWidth->SetValue(v.DefaultWidth);
        w.DefPitch->SetValue(v.DefaultPitch);
        if (w.FSpace) w.FSpace->SetValue(v.FSpace);
        if (w.BSpace) w.BSpace->SetValue(v.BSpace);
        if (w.DotBtn[0]) w.DotBtn[std::size_t(RadioIndex(v.DotPrint, 0))]->setChecked(true);
        w.PositionBtn[std::size_t(RadioIndex(v.PrintPos, 1))]->setChecked(true);
        w.BetweenBtn[v.BetweenLine ? 0 : 1]->setChecked(true);
        w.FontSplit->setValue(v.FontSplit);
        w.LineSplit->setValue(v.LineSplit);
        // A stored font that is not installed is inserted at its sorted place, so a later StoreTo
        // reads the same name back.
        SelectFont(w.FontName, v.DefFont);
        // The size list follows the stored font, so a glyph font gets the short list before the
        // stored size is selected.
        const SizeList sizes = StoredSizeList(v.DefFontSize, ConfigIsGlyphFont(v.DefFont));
        w.FSize->clear();
        w.FSize->addItems(sizes.Count == kGlyphSizeEntries ? kGlyphSizes : kFullSizes);
        w.FSize->setCurrentIndex(sizes.Index);
        if (w.Sequential) w.Sequential->setChecked(v.SequentinalPrint);
        if (w.Elastic) w.Elastic->setChecked(v.ElasticPitch);
        if (w.Loop) w.Loop->setChecked(v.LoopType);
        if (w.Cut) w.Cut->setChecked(v.PlateCut);
    }
    const double corrections[6] = {s.ThickRevision2_3, s.ThickRevision3_4, s.ThickRevision4_5,
                                   s.ThickRevision5_6, s.ThickRevision6_7, s.ThickRevision7_8};
    for (int r = 0; r < 6; ++r)
        TikRev[std::size_t(r)]->SetValue(corrections[r]);
}

void TConfigForm::StoreTo(Settings& s) const {
    s.HeadPos = HeadPosition->value();
    // An index of −1 (nothing selected) leaves the stored port and baud rate unchanged.
    if (CommPort->currentIndex() >= 0) s.Port = CommPort->currentIndex();
    if (CommBaud->currentIndex() >= 0) s.Baudrate = CommBaud->currentIndex();
    s.Buzzer = ChkBuzzer->isChecked();
    s.EndBuzzer = ChkEndBuzzer->isChecked();
    s.Hint = ChkHint->isChecked();
    s.Quant = ChkQuant->isChecked();
    s.PreviewShow = ChkPreviewOpen->isChecked();
    s.OverCheck = ChkInputOver->isChecked();
    for (int i = 0; i < kWorkSectionCount; ++i) {
        WorkTypeSettings& v = s.Work[std::size_t(i)];
        const WorkPage& w = Pages[std::size_t(i)];
        StoreFloat(w.DefWidth, v.DefaultWidth);
        StoreFloat(w.DefPitch, v.DefaultPitch);
        v.BetweenLine = w.BetweenBtn[0]->isChecked();
        // Front (0) and back (2) are tested directly; when neither is checked, centre (1) is
        // stored.
        v.PrintPos = w.PositionBtn[0]->isChecked() ? 0 : w.PositionBtn[2]->isChecked() ? 2 : 1;
        v.FontSplit = w.FontSplit->value();
        v.LineSplit = w.LineSplit->value();
        // A name the documents could not hold is never typed here: the box
        // lists only names that convert.
        if (const std::optional<std::string> name = ToCp932(w.FontName->currentText())) v.DefFont = *name;
        // SizeClassOf maps the box's count and index back to a size class, and it receives the
        // stored size as its other argument.
        v.DefFontSize = SizeClassOf({w.FSize->count(), w.FSize->currentIndex()}, v.DefFontSize);
        // Dot print is stored as 1 for front, 2 for back and 0 for none, and only on pages that
        // have the group.
        if (w.DotBtn[0]) v.DotPrint = w.DotBtn[1]->isChecked() ? 1 : w.DotBtn[2]->isChecked() ? 2 : 0;
        if (w.Sequential) v.SequentinalPrint = w.Sequential->isChecked();
        if (w.Elastic) v.ElasticPitch = w.Elastic->isChecked();
        if (w.Loop) v.LoopType = w.Loop->isChecked();
        if (w.Cut) v.PlateCut = w.Cut->isChecked();
        // FSpace and BSpace are null except on the plate page, where StoreFloat leaves those
        // settings untouched.
        StoreFloat(w.FSpace, v.FSpace);
        StoreFloat(w.BSpace, v.BSpace);
    }
    for (int r = 0; r < 6; ++r)
        StoreFloat(TikRev[std::size_t(r)], *FeedCorrections(s, r));
}

void TConfigForm::LoadPlugins() {
    PluginList->clear();
    for (const ImportInfo* p = PluginHead; p; p = p->Next)
        PluginList->addItem(
            FromCp932(std::string_view(p->Description, strnlen(p->Description, sizeof p->Description))));
    // The button is disabled again because a refilled list has no selection.
    RkiCfgBtn->setEnabled(false);
}

void TConfigForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The list is filled on the first showing; later showings keep it as long as it is not empty.
    if (PluginList->count() == 0) LoadPlugins();
}

void TConfigForm::OkBtnClick() {
    // The restart message appears every time OK is pressed, whether or not anything changed.
    MessageBox(kRestartText, kSolverCaption, MB_OK);
    accept();
}

void TConfigForm::DefaultBtnClick() {
    // The defaults go through a copy of what the controls show, so that the
    // keys they leave alone (each size class, the overflow check) stay.
    Settings shown;
    // Values that StoreTo skips, such as invalid numbers or a port of −1, keep what a
    // default-constructed Settings holds.
    StoreTo(shown);
    ApplyConfigDefaults(shown);
    // LoadFrom writes every control, the overflow check included, so the current state is saved
    // here and set again afterwards.
    const bool overCheck = ChkInputOver->isChecked();
    LoadFrom(shown);
    ChkInputOver->setChecked(overCheck);
}

void TConfigForm::PluginListClick() {
    const int row = PluginList->currentRow();
    const ImportInfo* p = PluginHead;
    // This walks the linked list to the clicked row; a row past the end of the list leaves p null
    // and the button disabled.
    for (int i = 0; p && i < row; ++i)
        p = p->Next;
    RkiCfgBtn->setEnabled(p && p->HasOptions != 0);
}

void TConfigForm::RkiCfgBtnClick() {
    // With no current row (−1), the first plugin is used.
    const int row = std::max(0, PluginList->currentRow());
    const ImportInfo* p = PluginHead;
    for (int i = 0; p && i < row; ++i)
        p = p->Next;
    if (p && ShowReadOptions) ShowReadOptions(*p);
}

bool TConfigForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FormKeyPress(watched, static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TConfigForm::FocusField(int page, int field, int step) {
    const auto& walk = walk_[std::size_t(page)];
    // The search moves by step (1 or −1) to the first enabled field. Within a radio group the
    // target is the checked button, or the first button when none is checked. For example, Esc on
    // DefPitch (field 1) tries field 0, DefWidth.
    for (; field >= 0 && field < int(walk.size()); field += step) {
        const std::vector<QWidget*>& controls = walk[std::size_t(field)];
        QWidget* target = controls.front();
        for (QWidget* c : controls)
            if (auto* radio = qobject_cast<QRadioButton*>(c); radio && radio->isChecked()) target = c;
        // A disabled field (ChkSequential while an editor is open) is passed over.
        if (!target->isEnabled()) continue;
        target->setFocus(Qt::TabFocusReason);
        return;
    }
    // Running off either end of the walk moves focus to the tab bar.
    PageCtl->tabBar()->setFocus(Qt::TabFocusReason);
}

bool TConfigForm::FormKeyPress(QObject* control, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool esc = key == Qt::Key_Escape;
    if (!enter && !esc) return false;
    const int page = PageCtl->currentIndex();
    if (control == PageCtl->tabBar()) {
        // On the tab bar, Enter goes to the page's first field and Esc moves focus to the cancel
        // button without clicking it.
        if (enter)
            FocusField(page, 0, 1);
        else
            CancelBtn->setFocus(Qt::TabFocusReason);
        return true;
    }
    const auto& walk = walk_[std::size_t(page)];
    for (int f = 0; f < int(walk.size()); ++f)
        for (QWidget* c : walk[std::size_t(f)])
            if (c == control) {
                // Esc on field 0 asks for field −1, and the loop in FocusField then leaves at once
                // and focuses the tab bar.
                FocusField(page, enter ? f + 1 : f - 1, enter ? 1 : -1);
                return true;
            }
    // Any other control keeps the focus and the key.
    return true;
}

} // namespace rk
