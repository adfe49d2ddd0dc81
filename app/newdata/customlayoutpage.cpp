/*
 * Runs the wizard page where the operator designs a custom layout template. The template is a KDat
 * canvas that holds background drawing items and six data-area rectangles, identified by LineTag
 * values 1 to 6. Step buttons switch between background drawing (Page1) and data placement
 * (Page2), open the size sheet, and load or save .RCX files. DataAreas points into the template's
 * item list, so every load or adopt must re-point it. ResetTemplateTags restores the tags before
 * each mode switch, load, save and finish. Size, load and save drop the zoom to 1 so that they
 * work in unzoomed coordinates, then put it back.
 */
#include "app/newdata/customlayoutpage.h"

#include "app/editor/drawtoolrow.h"
#include "app/editor/picturetool.h"
#include "app/newdata/neweditform.h"
#include "app/newdata/propertyform.h"
#include "app/properties/fontsizedialog.h"
#include "components/widgets/controlnames.h"
#include "components/widgets/floatedit.h"
#include "components/widgets/rectobjview.h"
#include "document/customfile.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/failuretext.h"
#include "platform/messagebox.h"
#include "platform/prompts.h"
#include "platform/regularfile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace rk {

namespace {

// Template size used until SizeTemplate or a load replaces it.
constexpr int kTemplateWidth = 160;
constexpr int kTemplateHeight = 48;
// Every new data area starts with this rectangle at the template's top-left corner.
constexpr TRect kAreaStart{0, 0, 79, 19};
constexpr int kRulerThickness = 16;

// A ruler beside the template: a tick every `step` pixels, long where the
// pixel position is a multiple of 5 (every fifth tick with these steps).
class Ruler : public QWidget {
public:
    // Gives the ruler a yellow background and fixes its thickness across its axis; it keeps its
    // full length along the axis.
    Ruler(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), orientation_(orientation) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::yellow);
        setPalette(p);
        if (orientation_ == Qt::Horizontal)
            setFixedHeight(kRulerThickness);
        else
            setFixedWidth(kRulerThickness);
    }
    // The step is clamped to at least 1 so the paint loop always advances. The length is the
    // template's size in pixels, so ticks stop at the template's edge.
    void SetScale(int step, int length) {
        step_ = std::max(1, step);
        length_ = length;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::black);
        for (int pos = 0; pos <= length_; pos += step_) {
            // Long ticks start at 4 and short ones at 10, and both end at 14. With step 12, the
            // positions are 0, 12, 24, 36, 48, 60, so 0 and 60 get long ticks.
            const int from = pos % 5 == 0 ? 4 : 10;
            if (orientation_ == Qt::Horizontal)
                p.drawLine(pos, from, pos, 14);
            else
                p.drawLine(from, pos, 14, pos);
        }
    }

private:
    Qt::Orientation orientation_;
    int step_ = 8;
    int length_ = 0;
};

// Checkable buttons for data positions; the constructor puts them in an exclusive button group
// with ids 1 to 6.
QToolButton* ToolButton(const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(true);
    b->setAutoRaise(false);
    return b;
}

// Turning autoDefault off keeps the step button from becoming a dialog's default button when it
// has focus.
QPushButton* Step(const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The template and its six areas exist before any widget, because CstDataLinesChange at the end of
// the constructor already uses DataAreas. Editing stays off until BackgroundMode or
// DataPlacementMode turns it on.
TCustomLayoutPage::TCustomLayoutPage(TNewEditForm& wizard, QWidget* parent)
    : QWidget(parent), Template(std::make_unique<KDat>()), wizard_(wizard) {
    Template->Width = kTemplateWidth;
    Template->Height = kTemplateHeight;
    Template->Color = clWhite;
    Template->SetRectStyle(rsRect);
    Template->SetEditEnabledFlg(false);
    MakeAreas();

    StatusPnl = new QWidget(this);
    SpeedLoadBtn =
        Step(QStringLiteral("設定読込"), QStringLiteral("設定内容をファイルから読込ます"), StatusPnl);
    SpeedSizeBtn =
        Step(QStringLiteral("サイズ設定"), QStringLiteral("極サイズとデータ段数を編集します"), StatusPnl);
    SpeedBackImgBtn = Step(QStringLiteral("背景作成"), QStringLiteral("背景イメージを編集します"), StatusPnl);
    SpeedDataPosBtn =
        Step(QStringLiteral("データ配置"), QStringLiteral("データの配置場所を編集します"), StatusPnl);
    SpeedSaveBtn =
        Step(QStringLiteral("設定保存"), QStringLiteral("設定内容をファイルに保存します"), StatusPnl);
    // Only the background and data-placement steps are checkable and auto-exclusive, so together
    // they show the current mode. Background starts checked, matching Page1, which is the first
    // page in the stack.
    SpeedBackImgBtn->setCheckable(true);
    SpeedDataPosBtn->setCheckable(true);
    SpeedBackImgBtn->setAutoExclusive(true);
    SpeedDataPosBtn->setAutoExclusive(true);
    SpeedBackImgBtn->setChecked(true);
    auto* steps = new QHBoxLayout(StatusPnl);
    steps->setContentsMargins(0, 0, 0, 0);
    bool first = true;
    // Puts an arrow label between consecutive step buttons but not before the first one.
    for (QPushButton* b : {SpeedLoadBtn, SpeedSizeBtn, SpeedBackImgBtn, SpeedDataPosBtn, SpeedSaveBtn}) {
        if (!first) steps->addWidget(new QLabel(QStringLiteral("→"), StatusPnl));
        steps->addWidget(b);
        first = false;
    }

    ToolPageCtl = new QStackedWidget(this);
    Page1 = new QWidget(ToolPageCtl);
    Page2 = new QWidget(ToolPageCtl);
    ToolPageCtl->addWidget(Page1);
    ToolPageCtl->addWidget(Page2);

    // The tool group's ids are passed straight to SetToolKind as object kinds.
    const DrawToolRow tools = MakeDrawToolRow(Page1);
    tools_ = tools.Kinds;
    BGSelBtn = tools.Select;
    BGTextBtn = tools.Text;
    BGLineBtn = tools.Line;
    BGRectBtn = tools.Rect;
    BGEllipBtn = tools.Ellipse;
    BGImgBtn = tools.Picture;
    const auto plain = [&](const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), Page1);
        b->setAutoDefault(false);
        return b;
    };
    BGFrontToBtn = plain("前へ");
    BGBackToBtn = plain("後へ");
    BGDeleteBtn = plain("削除");
    BGDelAllBtn = plain("全削除");
    BGLSolidBtn = plain("実線");
    BGLDotBtn = plain("点線");
    BGLDashBtn = plain("破線");
    BGLDashDotBtn = plain("鎖線");
    BGPropertyBtn = plain("プロパティ");
    auto* page1 = new QGridLayout(Page1);
    page1->setContentsMargins(0, 0, 0, 0);
    int col = 0;
    for (QToolButton* tool : tools.Buttons())
        page1->addWidget(tool, 0, col++);
    // The row beneath has two buttons more than the tools: the fixed-width
    // wizard squeezes every column, and one is too narrow for "プロパティ".
    page1->addWidget(BGPropertyBtn, 0, col, 1, 2);
    col = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{BGFrontToBtn, BGBackToBtn, BGDeleteBtn, BGDelAllBtn,
                                                      BGLSolidBtn, BGLDotBtn, BGLDashBtn, BGLDashDotBtn})
        page1->addWidget(w, 1, col++);

    CstDataLines = new QComboBox(Page2);
    for (const char* n : {"１個", "２個", "３個", "４個", "５個", "６個"})
        CstDataLines->addItem(QString::fromUtf8(n));
    CstDataLines->setToolTip(QStringLiteral("１極あたりのデータ段数をセットして下さい"));
    dataButtons_ = new QButtonGroup(this);
    auto* page2 = new QGridLayout(Page2);
    page2->setContentsMargins(0, 0, 0, 0);
    page2->addWidget(new QLabel(QStringLiteral("入力データ数"), Page2), 0, 0);
    page2->addWidget(CstDataLines, 1, 0);
    // Lays out the areas two per column. Area i goes to row i % 2, its position button to column 1
    // + 2*(i/2), and its font button just to the right. For example, i = 3 goes to row 1, columns
    // 3 and 4. The lambdas pass 1-based numbers that match the area tags.
    for (int i = 0; i < 6; ++i) {
        DataPosBtn[std::size_t(i)] = ToolButton(QStringLiteral("データ%1").arg(QChar(0xFF11 + i)), Page2);
        DataPosBtn[std::size_t(i)]->setToolTip(
            QStringLiteral("データ%1を配置して下さい").arg(QChar(0xFF11 + i)));
        dataButtons_->addButton(DataPosBtn[std::size_t(i)], i + 1);
        DataFontBtn[std::size_t(i)] = new QPushButton(QStringLiteral("字"), Page2);
        DataFontBtn[std::size_t(i)]->setAutoDefault(false);
        DataFontBtn[std::size_t(i)]->setToolTip(
            QStringLiteral("データ%1のフォントを変更します").arg(QChar(0xFF11 + i)));
        page2->addWidget(DataPosBtn[std::size_t(i)], i % 2, 1 + 2 * (i / 2));
        page2->addWidget(DataFontBtn[std::size_t(i)], i % 2, 2 + 2 * (i / 2));
        DataPosBtn[std::size_t(i)]->setObjectName(QStringLiteral("DataPosBtn%1").arg(i + 1));
        DataFontBtn[std::size_t(i)]->setObjectName(QStringLiteral("DataFontBtn%1").arg(i + 1));
        connect(DataPosBtn[std::size_t(i)], &QToolButton::clicked, this,
                [this, i] { DataPosBtnClick(i + 1); });
        connect(DataFontBtn[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { DataFontChgClick(i + 1); });
    }

    ViewSize = new QComboBox(this);
    // ViewSizeChange maps indexes 0, 1 and 2 to zoom 1, 2 and 4.
    ViewSize->addItems({QStringLiteral("等倍表示"), QStringLiteral("２倍表示"), QStringLiteral("４倍表示")});
    ViewSize->setCurrentIndex(1);
    PitchScale = new Ruler(Qt::Horizontal, this);
    HabaScale = new Ruler(Qt::Vertical, this);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setBackgroundRole(QPalette::Dark);
    // The view lives inside a grey host widget that Repaint sizes to the template, and the scroll
    // area scrolls that host.
    auto* host = new QWidget;
    host->setAutoFillBackground(true);
    QPalette grey = host->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    host->setPalette(grey);
    TemplateView = new TRectObjView(Template.get(), host);
    ScrollBox->setWidget(host);

    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(new QLabel(QStringLiteral("表示サイズ"), this));
    viewRow->addWidget(ViewSize);
    viewRow->addStretch();
    auto* canvasGrid = new QGridLayout;
    canvasGrid->setSpacing(0);
    canvasGrid->addWidget(PitchScale, 0, 1);
    canvasGrid->addWidget(HabaScale, 1, 0);
    canvasGrid->addWidget(ScrollBox, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StatusPnl);
    layout->addWidget(ToolPageCtl);
    layout->addLayout(viewRow);
    layout->addLayout(canvasGrid, 1);

    NameControls({{StatusPnl, "StatusPnl"},
                  {SpeedLoadBtn, "SpeedLoadBtn"},
                  {SpeedSizeBtn, "SpeedSizeBtn"},
                  {SpeedBackImgBtn, "SpeedBackImgBtn"},
                  {SpeedDataPosBtn, "SpeedDataPosBtn"},
                  {SpeedSaveBtn, "SpeedSaveBtn"},
                  {ToolPageCtl, "ToolPageCtl"},
                  {Page1, "Page1"},
                  {Page2, "Page2"},
                  {BGSelBtn, "BGSelBtn"},
                  {BGTextBtn, "BGTextBtn"},
                  {BGLineBtn, "BGLineBtn"},
                  {BGRectBtn, "BGRectBtn"},
                  {BGEllipBtn, "BGEllipBtn"},
                  {BGImgBtn, "BGImgBtn"},
                  {BGFrontToBtn, "BGFrontToBtn"},
                  {BGBackToBtn, "BGBackToBtn"},
                  {BGDeleteBtn, "BGDeleteBtn"},
                  {BGDelAllBtn, "BGDelAllBtn"},
                  {BGLSolidBtn, "BGLSolidBtn"},
                  {BGLDotBtn, "BGLDotBtn"},
                  {BGLDashBtn, "BGLDashBtn"},
                  {BGLDashDotBtn, "BGLDashDotBtn"},
                  {BGPropertyBtn, "BGPropertyBtn"},
                  {CstDataLines, "CstDataLines"},
                  {ViewSize, "ViewSize"},
                  {PitchScale, "PitchScale"},
                  {HabaScale, "HabaScale"},
                  {ScrollBox, "ScrollBox"},
                  {TemplateView, "Template"}});

    connect(SpeedLoadBtn, &QPushButton::clicked, this, [this] { LoadClick(); });
    connect(SpeedSaveBtn, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(SpeedBackImgBtn, &QPushButton::clicked, this, [this] { BackgroundMode(); });
    connect(SpeedDataPosBtn, &QPushButton::clicked, this, [this] { DataPlacementMode(); });
    // Restores the tags before sending the wizard back to its size sheet, so no area is left
    // selected or outlined.
    connect(SpeedSizeBtn, &QPushButton::clicked, this, [this] {
        ResetTemplateTags();
        wizard_.PageCtl->setCurrentWidget(wizard_.SizeSheet);
        wizard_.WorkEdit->setFocus();
    });
    connect(tools_, &QButtonGroup::idClicked, this, [this](int id) { SetToolKind(std::uint8_t(id)); });
    connect(BGImgBtn, &QToolButton::clicked, this, [this] { PictureClick(); });
    // These act on whatever the template currently has selected.
    connect(BGFrontToBtn, &QPushButton::clicked, this, [this] { Template->SendToFront(); });
    connect(BGBackToBtn, &QPushButton::clicked, this, [this] { Template->SendToBack(); });
    connect(BGDeleteBtn, &QPushButton::clicked, this, [this] { Template->Del(); });
    connect(BGDelAllBtn, &QPushButton::clicked, this, [this] { DeleteAll(); });
    // Each line-style button applies its pen style to the current selection.
    const std::pair<QPushButton*, std::uint8_t> pens[] = {
        {BGLSolidBtn, psSolid}, {BGLDotBtn, psDot}, {BGLDashBtn, psDash}, {BGLDashDotBtn, psDashDot}};
    for (const auto& [button, style] : pens)
        connect(button, &QPushButton::clicked, this, [this, s = style] { Template->SetLineStyle(s); });
    connect(BGPropertyBtn, &QPushButton::clicked, this, [this] { PropertyClick(); });
    connect(CstDataLines, &QComboBox::activated, this, [this] { CstDataLinesChange(); });
    connect(ViewSize, &QComboBox::activated, this, [this](int index) { ViewSizeChange(index); });
    // Switches the tool row back to the select button after each new shape.
    Template->OnCreateShape = [this](TRectObj*) { BGSelBtn->setChecked(true); };

    // Applies the initial zoom, shows area 1 as selected and sizes the rulers and host.
    Template->SetZoomScale(ViewZoom);
    CstDataLinesChange();
    Repaint();
}

// Members are destroyed before the QWidget base deletes its children. The view would therefore
// outlive Template, so it is detached here first.
TCustomLayoutPage::~TCustomLayoutPage() {
    TemplateView->SetCanvas(nullptr);
}

// All six areas are always created; AreaCount only decides how many are shown.
void TCustomLayoutPage::MakeAreas() {
    for (int i = 0; i < 6; ++i)
        DataAreas[std::size_t(i)] = NewArea(i + 1);
}

// An area is an unfilled rectangle with no outline and empty text, and its LineTag is its
// identity.
talk* TCustomLayoutPage::NewArea(int tag) {
    talk* area = Template->AddPoleText("");
    area->ObjType = otRect;
    area->Rect = kAreaStart;
    area->LineStyle = psClear;
    area->Fill = 0;
    area->LineTag = tag;
    return area;
}

// Returns null when no item has the tag.
talk* TCustomLayoutPage::FindArea(int tag) const {
    // The topmost item with the tag: the one the operator sees.
    for (talk* t = Template->GetLastTalk(); t; t = t->Prev)
        if (t->LineTag == tag) return t;
    return nullptr;
}

// Ranges from 1 to 6, one more than the combo index.
int TCustomLayoutPage::AreaCount() const {
    return CstDataLines->currentIndex() + 1;
}

// The host is sized to the template's current width and height, at least 1 by 1. The horizontal
// ruler steps every zoom*8 pixels. The vertical one steps every zoom*12 pixels for work type 0 and
// zoom*8 otherwise; for example, zoom 2 with work type 0 gives 24.
void TCustomLayoutPage::Repaint() {
    const int z = Template->Zoom();
    if (QWidget* host = TemplateView->parentWidget())
        host->resize(std::max(Template->Width, 1), std::max(Template->Height, 1));
    static_cast<Ruler*>(PitchScale)->SetScale(z * 8, Template->Width);
    const bool tube = wizard_.SelectedWorkType() == 0;
    static_cast<Ruler*>(HabaScale)->SetScale(z * (tube ? 12 : 8), Template->Height);
    Template->Invalidate();
}

// The first loop also overwrites the areas' tags, so the second loop must run after it. The second
// loop restores tags 1 to 6 and blanks the areas, leaving them invisible but still findable by
// FindArea.
void TCustomLayoutPage::ResetTemplateTags() {
    Template->SetObjType(otNone);
    for (talk* t = Template->Head; t; t = t->Next) {
        t->LineTag = kCustomBackgroundTag;
        t->Active = 0;
    }
    for (int i = 0; i < 6; ++i) {
        talk* area = DataAreas[std::size_t(i)];
        area->LineTag = i + 1;
        area->Text.clear();
        area->LineStyle = psClear;
    }
    Template->Invalidate();
}

// After the reset, only background items drop to tag 0; the data areas keep their tags 1 to 6.
void TCustomLayoutPage::BackgroundMode() {
    ToolPageCtl->setCurrentWidget(Page1);
    SpeedBackImgBtn->setChecked(true);
    BGSelBtn->setChecked(true);
    ResetTemplateTags();
    for (talk* t = Template->Head; t; t = t->Next)
        if (t->LineTag == kCustomBackgroundTag) t->LineTag = 0;
    Template->SetEditEnabledFlg(true);
    Template->Invalidate();
}

// Always starts placement with data area 1.
void TCustomLayoutPage::DataPlacementMode() {
    ToolPageCtl->setCurrentWidget(Page2);
    SpeedDataPosBtn->setChecked(true);
    DataPosBtn[0]->setChecked(true);
    ResetTemplateTags();
    DataPosBtnClick(1);
    Template->SetEditEnabledFlg(true);
}

// k runs from 1 to 6. For example, with three areas and k = 2, areas 1 and 3 get dotted outlines
// and labels, area 2 gets a solid outline, tag 0 and becomes the only selection, brought to front,
// and areas 4 to 6 stay blank.
void TCustomLayoutPage::DataPosBtnClick(int k) {
    ResetTemplateTags();
    const int count = AreaCount();
    for (int i = 1; i <= 6; ++i) {
        talk* area = DataAreas[std::size_t(i - 1)];
        if (i > count) {
            area->Text.clear();
            area->LineStyle = psClear;
        } else {
            area->Text = " Data" + std::to_string(i) + " ";
            area->LineStyle = psDot;
        }
    }
    talk* area = DataAreas[std::size_t(k - 1)];
    area->LineStyle = psSolid;
    area->LineTag = 0;
    Template->SetAllActiveObj(false);
    TRectObj::SetActtiveInfo(area, true);
    Template->SendToFront();
    Template->JobChg(jtSelected);
    Template->Invalidate();
}

// Button pair 0 is always visible and pair i shows only while i < count. For example, a count of 2
// shows pairs 0 and 1. Selection then returns to area 1.
void TCustomLayoutPage::CstDataLinesChange() {
    const int count = AreaCount();
    for (int i = 1; i < 6; ++i) {
        DataPosBtn[std::size_t(i)]->setVisible(i < count);
        DataFontBtn[std::size_t(i)]->setVisible(i < count);
    }
    DataPosBtn[0]->setChecked(true);
    DataPosBtnClick(1);
}

// The area's rectangle and tag are saved here. Once the dialog is destroyed at the end of the
// inner block, they are put back, so whatever the dialog did to the area's bounds is undone.
void TCustomLayoutPage::DataFontChgClick(int k) {
    talk* area = DataAreas[std::size_t(k - 1)];
    const TRect bounds = area->Rect;
    const std::int32_t tag = area->LineTag;
    // The dialog edits the template's first line: the area is that line
    // for as long as the dialog is open.
    area->LineTag = '1';
    {
        TFontSizeDialog dialog(this);
        dialog.LoadLineFont(Template.get(), 1);
        CurrentPrompts().RunDialog(dialog);
    }
    area->Rect = bounds;
    area->LineTag = tag;
    Template->Invalidate();
}

// The object kind and the cursor take the same value, and the view is synced to it.
void TCustomLayoutPage::SetToolKind(std::uint8_t kind) {
    Template->SetObjType(kind);
    Template->Cursor = kind;
    TemplateView->Sync();
}

// Whether or not a picture was added, the result is reported and the tool returns to select.
void TCustomLayoutPage::PictureClick() {
    if (const auto path = AskPictureFile()) {
        const PictureResult result = AddPicture(*Template, *path);
        if (talk* picture = result.Item) {
            // The middle of the template as it is shown, zoomed.
            const int w = picture->Rect.Right - picture->Rect.Left;
            const int h = picture->Rect.Bottom - picture->Rect.Top;
            const int z = Template->Zoom();
            // Dividing by the zoom gives the unzoomed size. For example, a width of 320 at zoom 2
            // is 160, so a 40-wide picture gets Left = 60.
            picture->Rect.Left = (Template->Width / z - w) / 2;
            picture->Rect.Top = (Template->Height / z - h) / 2;
            picture->Rect.Right = picture->Rect.Left + w;
            picture->Rect.Bottom = picture->Rect.Top + h;
        }
        ReportPictureResult(result);
    }
    BGSelBtn->setChecked(true);
    SetToolKind(otNone);
}

// The property form opens only when exactly one object is selected; otherwise a warning is shown.
void TCustomLayoutPage::PropertyClick() {
    const int selected = Template->GetActiveCount();
    if (selected == 0) {
        MessageBox(QStringLiteral("オブジェクトを選択してください"), kSolverCaption, MB_ICONWARNING);
        return;
    }
    if (selected > 1) {
        MessageBox(QStringLiteral("一度に変更できるオブジェクトは一つです"), kSolverCaption, MB_ICONWARNING);
        return;
    }
    TPropertyForm form(this);
    form.TargetCanvas = Template.get();
    CurrentPrompts().RunDialog(form);
}

// The next pointer is read before Del, so the walk never touches a removed item. The six data
// areas are kept.
void TCustomLayoutPage::DeleteAll() {
    for (talk* t = Template->Head; t;) {
        talk* next = t->Next;
        if (std::find(DataAreas.begin(), DataAreas.end(), t) == DataAreas.end()) Template->Del(t);
        t = next;
    }
    Template->NotActive();
}

void TCustomLayoutPage::ViewSizeChange(int index) {
    // Any index other than 0 or 2 gives zoom 2.
    ViewZoom = index == 0 ? 1 : index == 2 ? 4 : 2;
    Template->SetZoomScale(ViewZoom);
    Repaint();
}

// Commits the typed width and pitch, then computes the size at zoom 1. Height comes from the work
// type, capped at 4, and the width value. Width is trunc(pitch*8), so a pitch of 12.5 gives 100. A
// new document also takes the wizard's font name converted to CP932, keeping the old name if the
// conversion fails.
void TCustomLayoutPage::SizeTemplate(bool newDocument) {
    wizard_.HabaEdit->SetTextToVal(true);
    wizard_.PitchEdit->SetTextToVal(true);
    const int zoom = Template->Zoom();
    Template->SetZoomScale(1);
    Template->Height =
        PoleHeightDots(std::uint8_t(std::min(wizard_.SelectedWorkType(), 4)), wizard_.HabaEdit->Value());
    Template->Width = static_cast<int>(std::trunc(wizard_.PitchEdit->Value() * 8));
    Template->SetZoomScale(zoom);
    if (newDocument) {
        Template->Font.Name = ToCp932(wizard_.FontName->currentText()).value_or(Template->Font.Name);
        Template->Font.Height = 16;
    }
    Repaint();
}

// Compares the extension without regard to case. "a.rcx" is kept, while "a.txt" and "a" both
// become "a.RCX".
std::filesystem::path TCustomLayoutPage::LayoutPath(std::filesystem::path chosen) {
    const QString ext = QString::fromStdString(chosen.extension().string()).toUpper();
    if (ext != QStringLiteral(".RCX")) chosen.replace_extension(".RCX");
    return chosen;
}

// Returns false with a reason in why when why is non-null. A read failure gives the system's
// reason, and a header or layout that won't parse gives the not-custom-data text.
bool TCustomLayoutPage::LoadLayout(const std::filesystem::path& path, QString* why) {
    int error = 0;
    const std::optional<std::string> bytes = ReadRegularFile(path, &error);
    if (!bytes) {
        if (why) *why = SystemErrorReason(error);
        return false;
    }
    ByteReader in(*bytes);
    CustomFileHeader header;
    // The file is read whole into a copy first: a damaged or foreign file
    // leaves the wizard's layout as it was.
    auto copy = std::make_unique<KDat>();
    if (!ReadCustomFileHeader(in, header) || !ReadCustomLayout(in, *copy)) {
        if (why) *why = QStringLiteral("カスタム印字設定データではありません");
        return false;
    }

    wizard_.SetWorkTypeIndex(header.WorkType);
    wizard_.HabaEdit->SetValue(header.Width);
    wizard_.PitchEdit->SetValue(header.Pitch);
    // Boundary values above 5 all select button 6; for example, 9 gives button 6.
    const int boundary = header.Boundary <= 5 ? header.Boundary : 6;
    wizard_.KBoundBtn[std::size_t(boundary)]->setChecked(true);
    CstDataLines->setCurrentIndex(std::clamp(header.AreaCount, 1, 6) - 1);
    CstDataLinesChange();

    // Clears the background but keeps the current areas. The loaded items are then inserted at
    // zoom 1, all of them selected in the copy before Copy, and deselected afterwards.
    DeleteAll();
    const int zoom = Template->Zoom();
    Template->SetZoomScale(1);
    copy->SetZoomScale(1);
    copy->SetAllActiveObj(true);
    Template->Ins(copy->Copy());
    Template->NotActive();
    Template->SetZoomScale(zoom);
    wizard_.PageCtl->setCurrentWidget(wizard_.CustomSheet);

    // The old area's tag is set to 0 first so that FindArea cannot return it. If the file brought
    // an area with this tag, the old one is deleted and DataAreas points to the loaded one;
    // otherwise the old area takes back its tag.
    for (int i = 0; i < 6; ++i) {
        talk* old = DataAreas[std::size_t(i)];
        old->LineTag = 0;
        talk* found = FindArea(i + 1);
        if (found && found != old) {
            Template->Del(old);
            DataAreas[std::size_t(i)] = found;
        } else {
            old->LineTag = i + 1;
        }
    }
    BackgroundMode();
    Repaint();
    return true;
}

// Returns to background mode after a failed load too, leaving the page in an editable state.
void TCustomLayoutPage::LoadClick() {
    ResetTemplateTags();
    const std::optional<std::filesystem::path> path = CurrentPrompts().OpenPath(
        {QStringLiteral("カスタム印字設定の読込"), {}, QStringLiteral("カスタム印字設定データ(*.RCX)")});
    if (!path) return;
    // The operator learns why nothing changed.
    QString why;
    if (!LoadLayout(*path, &why)) MessageBox(FileReadFailureText(*path, why), kSolverCaption, MB_ICONERROR);
    BackgroundMode();
}

// Saving at zoom 1 writes unzoomed coordinates. Its caller resets the tags first, so the file's
// areas carry tags 1 to 6, which LoadLayout's FindArea relies on. Returns true only when
// WriteCustomFile returns 0.
bool TCustomLayoutPage::SaveLayout(const std::filesystem::path& path, int* error) {
    CustomFileHeader header;
    header.WorkType = std::uint8_t(std::min(wizard_.SelectedWorkType(), 4));
    wizard_.HabaEdit->SetTextToVal(true);
    wizard_.PitchEdit->SetTextToVal(true);
    header.Width = wizard_.HabaEdit->Value();
    header.Pitch = wizard_.PitchEdit->Value();
    header.Boundary = std::uint8_t(wizard_.DividingChoice());
    header.AreaCount = AreaCount();
    const int zoom = Template->Zoom();
    Template->SetZoomScale(1);
    const int result = WriteCustomFile(path, header, *Template, error);
    Template->SetZoomScale(zoom);
    return result == 0;
}

// A cancelled dialog or a declined overwrite returns without writing. After any write attempt, the
// tags are reset again.
void TCustomLayoutPage::SaveClick() {
    ResetTemplateTags();
    // The page asks its own question once the name has its extension.
    FileChoice choice{
        QStringLiteral("カスタム印字設定の保存"), {}, QStringLiteral("カスタム印字設定データ(*.RCX)")};
    choice.confirmOverwrite = false;
    const std::optional<std::filesystem::path> chosen = CurrentPrompts().SavePath(choice);
    if (!chosen) return;
    const std::filesystem::path path = LayoutPath(std::filesystem::absolute(*chosen));
    if (std::filesystem::exists(path) &&
        MessageBox(QStringLiteral("ファイルは既に存在します．上書きしてもよろしいですか？"), kSolverCaption,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    int error = 0;
    if (!SaveLayout(path, &error))
        MessageBox(
            WithFileWriteFailure(QStringLiteral("設定内容をファイルに保存できませんでした"), path, error),
            kSolverCaption, MB_ICONERROR);
    ResetTemplateTags();
}

// Leaves the template at zoom 1 with its tags reset.
void TCustomLayoutPage::Finish() {
    ResetTemplateTags();
    Template->SetZoomScale(1);
    Template->Invalidate();
}

// Removes every item, including the current areas, before copying the source's items. Zoom is
// preserved and editing is turned off.
void TCustomLayoutPage::AdoptTemplate(KDat& source, int areaCount) {
    while (Template->Head)
        Template->Del(Template->Head);
    const int zoom = Template->Zoom();
    Template->CopyPoleFrom(&source);
    Template->Visible = true;
    Template->SetEditEnabledFlg(false);
    Template->SetZoomScale(zoom);
    // Each DataAreas slot is re-pointed because the old area items were removed along with
    // everything else.
    for (int i = 0; i < 6; ++i) {
        talk* found = FindArea(i + 1);
        // A template without this area gets a fresh one.
        DataAreas[std::size_t(i)] = found ? found : NewArea(i + 1);
    }
    // Clamps areaCount to the range 1 to 6.
    CstDataLines->setCurrentIndex(std::clamp(areaCount, 1, 6) - 1);
    Repaint();
}

} // namespace rk
