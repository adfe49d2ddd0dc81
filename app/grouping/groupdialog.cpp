/*
 * Builds the group print dialog and keeps its controls, preview and pole scope in step. The combo
 * boxes' indexes are the GroupSettings values, so LoadSettings and Settings copy them straight
 * across. Changing the kind enables or disables the custom controls, and each change the preview
 * shows repaints GroupPreview, which reads Settings back from the dialog. Keys of the child
 * widgets pass through eventFilter, where FormKeyDown makes Enter walk the fields and Esc cancel.
 * SetScope comes before showing, since showEvent chooses the first focus from the count.
 */
#include "app/grouping/groupdialog.h"

#include "components/widgets/controlnames.h"
#include "components/widgets/floatedit.h"
#include "platform/captions.h"
#include "platform/font.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace rk {

namespace {

// Fixed size of the preview widget, in pixels.
constexpr int kPreviewWidth = 199;
constexpr int kPreviewHeight = 55;

// The two custom kinds are the only ones whose line, separator and bracket settings apply.
bool Custom(int kind) {
    return kind == gkUpperCustom || kind == gkLowerCustom;
}

// The image of the choice: the centre line, two separators and, for the
// custom kinds, the bracket characters at both ends.
class GroupPreview : public QWidget {
public:
    GroupPreview(TGroupDialog& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
        setFixedSize(kPreviewWidth, kPreviewHeight);
    }

protected:
    // The plain kinds always draw the centre line, with the separators below it for the upper kind
    // and above it otherwise; the custom kinds draw each part only as the settings ask.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::black);
        const GroupSettings s = dialog_.Settings();
        const auto separators = [&](int top, int bottom) {
            for (const int x : {65, 134})
                p.drawLine(x, top, x, bottom);
        };
        if (!Custom(s.Kind)) {
            p.drawLine(0, 27, 279, 27);
            if (s.Kind == gkUpper)
                separators(27, 55);
            else
                separators(0, 27);
            return;
        }
        // CenterLine index 1 is あり.
        if (s.CenterLine == 1) p.drawLine(0, 27, 279, 27);
        switch (s.SplitLine) {
        case glFull:
            separators(0, 55);
            break;
        case glUpper:
            separators(0, 27);
            break;
        case glLower:
            separators(27, 55);
            break;
        case glCentre:
            separators(20, 35);
            break;
        default:
            break;
        }
        // With no separator characters nothing more is drawn.
        if (s.SplitChar == gcNone) return;
        TFont font;
        font.Name = Cp932Gothic();
        font.Height = 20;
        p.setFont(font.ToQFont());
        const QFontMetrics metrics(p.font());
        // Index 1 is '*', 2 a bracket, anything else nothing, matching the items of CharCode1 and
        // CharCode2.
        const QString left = s.CharCodeL == 1   ? QStringLiteral("*")
                             : s.CharCodeL == 2 ? QStringLiteral("(")
                                                : "";
        const QString right = s.CharCodeR == 1   ? QStringLiteral("*")
                              : s.CharCodeR == 2 ? QStringLiteral(")")
                                                 : "";
        const int star = metrics.horizontalAdvance(QLatin1Char('*'));
        // A '*' is centred on the edge by shifting half its width outward, while a bracket sits
        // flush inside, the right one ending at 200. With a star 10 pixels wide, a left star
        // starts at -5 and a right one at 194.
        const int xl = left == QLatin1String("*") ? -star / 2 : 0;
        const int xr = right == QLatin1String("*") ? 199 - star / 2 : 200 - metrics.horizontalAdvance(right);
        // Characters go on the upper row at y 1 and the lower at y 36, each drawn from its ascent
        // down; gcLower skips the upper row and gcUpper the lower.
        for (const int y : {1, 36}) {
            const bool upper = y == 1;
            if (upper && s.SplitChar == gcLower) continue;
            if (!upper && s.SplitChar == gcUpper) continue;
            p.drawText(xl, y + metrics.ascent(), left);
            p.drawText(xr, y + metrics.ascent(), right);
        }
    }

private:
    static std::string Cp932Gothic() {
        // "ＭＳ ゴシック" in CP932.
        return "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
    }
    // The preview is a descendant of the dialog, so the dialog outlives it and the reference stays
    // valid.
    TGroupDialog& dialog_;
};

// A combo box filled with the items and set to the first one.
QComboBox* List(QWidget* parent, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->addItems(items);
    box->setCurrentIndex(0);
    return box;
}

} // namespace

TGroupDialog::TGroupDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("グループ印字設定"));
    // Tool-window flags keep the dialog above other windows with only a title and close button.
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* data = new QGroupBox(QStringLiteral("グループデータ(&D)"), this);
    // The first pole is display-only: read-only, frameless and never focused; its value and bounds
    // come from SetScope.
    GroupScopeTop = new TFloatEdit(data);
    GroupScopeTop->SetFMajor(4);
    GroupScopeTop->SetFMiner(0);
    GroupScopeTop->SetFltMin(1);
    GroupScopeTop->setReadOnly(true);
    GroupScopeTop->setFrame(false);
    GroupScopeTop->setFocusPolicy(Qt::NoFocus);
    // The count has a minimum of 1; its maximum is set by SetScope.
    GroupScopeSiz = new TFloatEdit(data);
    GroupScopeSiz->SetFMajor(4);
    GroupScopeSiz->SetFMiner(0);
    GroupScopeSiz->SetFltMin(1);
    GrpName = List(data, {QStringLiteral("上段グループ"), QStringLiteral("下段グループ"),
                          QStringLiteral("上段カスタムグループ"), QStringLiteral("下段カスタムグループ")});
    CenterLine = List(data, {QStringLiteral("なし"), QStringLiteral("あり")});
    SplitLine = List(data, {QStringLiteral("なし"), QStringLiteral("完全区切り"), QStringLiteral("上側"),
                            QStringLiteral("下側"), QStringLiteral("中央")});
    CharCode1 = List(data, {QStringLiteral("なし"), QStringLiteral("*"), QStringLiteral("(")});
    CharCode2 = List(data, {QStringLiteral("なし"), QStringLiteral("*"), QStringLiteral(")")});
    SplitChar = List(data, {QStringLiteral("なし"), QStringLiteral("上側に付ける"),
                            QStringLiteral("下側に付ける"), QStringLiteral("上下に付ける")});

    auto* over = new QGroupBox(QStringLiteral("グループ桁あふれ時処理"), data);
    ChkDataCut = new QCheckBox(QStringLiteral("カットする"), over);
    ChkFontSml = new QCheckBox(QStringLiteral("文字を小さくする"), over);
    ChkLineSplit = new QCheckBox(QStringLiteral("２行に分ける"), over);
    CharRetLbl = new QLabel(QStringLiteral("文字数"), over);
    // Index 0 is 自動, then one to nine characters; the index is stored as CharRet.
    CharRet =
        List(over, {QStringLiteral("自動"), QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３"),
                    QStringLiteral("４"), QStringLiteral("５"), QStringLiteral("６"), QStringLiteral("７"),
                    QStringLiteral("８"), QStringLiteral("９")});

    auto* image = new QGroupBox(QStringLiteral("イメージ"), this);
    auto* white = new QWidget(image);
    white->setAutoFillBackground(true);
    QPalette palette = white->palette();
    palette.setColor(QPalette::Window, Qt::white);
    white->setPalette(palette);
    // The preview sits on a white panel inside the イメージ box.
    PBox = new GroupPreview(*this, white);
    auto* whiteLayout = new QHBoxLayout(white);
    whiteLayout->addWidget(PBox);
    auto* imageLayout = new QVBoxLayout(image);
    imageLayout->addWidget(white);

    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(kCancelCaption, this);
    NameControls({{GroupScopeTop, "GroupScopeTop"},
                  {GroupScopeSiz, "GroupScopeSiz"},
                  {GrpName, "GrpName"},
                  {CenterLine, "CenterLine"},
                  {SplitLine, "SplitLine"},
                  {CharCode1, "CharCode1"},
                  {CharCode2, "CharCode2"},
                  {SplitChar, "SplitChar"},
                  {ChkDataCut, "ChkDataCut"},
                  {ChkFontSml, "ChkFontSml"},
                  {ChkLineSplit, "ChkLineSplit"},
                  {CharRetLbl, "CharRetLbl"},
                  {CharRet, "CharRet"},
                  {PBox, "PBox"},
                  {OkBtn, "OkBtn"},
                  {CancelBtn, "CancelBtn"}});

    auto* grid = new QGridLayout;
    int row = 0;
    // Adds a label with its buddy, so the label's mnemonic focuses the field, and an optional
    // third column, then moves to the next grid row.
    const auto addRow = [&](const QString& text, QWidget* field, QWidget* second = nullptr) {
        auto* label = new QLabel(text, data);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (second) grid->addWidget(second, row, 2);
        ++row;
    };
    auto* scope = new QWidget(data);
    auto* scopeLayout = new QHBoxLayout(scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    scopeLayout->addWidget(GroupScopeTop);
    scopeLayout->addWidget(new QLabel(QStringLiteral("極目から"), scope));
    scopeLayout->addWidget(GroupScopeSiz);
    scopeLayout->addWidget(new QLabel(QStringLiteral("極"), scope));
    // The scope row has no buddy: its two edits and unit labels span columns 1 and 2.
    grid->addWidget(new QLabel(QStringLiteral("グループ範囲"), data), row, 0);
    grid->addWidget(scope, row++, 1, 1, 2);
    addRow(QStringLiteral("グループ種類(&N)"), GrpName);
    addRow(QStringLiteral("センターライン"), CenterLine);
    addRow(QStringLiteral("しきり線種"), SplitLine);
    addRow(QStringLiteral("しきり文字コード"), CharCode1, CharCode2);
    addRow(QStringLiteral("しきり文字位置"), SplitChar);
    auto* overLayout = new QGridLayout(over);
    overLayout->addWidget(ChkDataCut, 0, 0);
    overLayout->addWidget(ChkFontSml, 1, 0);
    overLayout->addWidget(ChkLineSplit, 2, 0);
    overLayout->addWidget(CharRetLbl, 2, 1);
    overLayout->addWidget(CharRet, 2, 2);
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->addLayout(grid);
    dataLayout->addWidget(over);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(image);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(data);
    layout->addLayout(right);

    // GroupScopeTop is left out of the tab order since it never takes the focus.
    setTabOrder(GroupScopeSiz, GrpName);
    setTabOrder(GrpName, CenterLine);
    setTabOrder(CenterLine, SplitLine);
    setTabOrder(SplitLine, CharCode1);
    setTabOrder(CharCode1, CharCode2);
    setTabOrder(CharCode2, SplitChar);
    setTabOrder(SplitChar, ChkDataCut);
    setTabOrder(ChkDataCut, ChkFontSml);
    setTabOrder(ChkFontSml, ChkLineSplit);
    setTabOrder(ChkLineSplit, CharRet);
    setTabOrder(CharRet, OkBtn);
    setTabOrder(OkBtn, CancelBtn);

    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Changing the kind goes through SetGroupKind, which also repaints the preview.
    connect(GrpName, &QComboBox::currentIndexChanged, this, [this](int kind) { SetGroupKind(kind); });
    for (QComboBox* box : {CenterLine, SplitLine, CharCode1, CharCode2, SplitChar})
        connect(box, &QComboBox::currentIndexChanged, PBox, qOverload<>(&QWidget::update));
    connect(ChkLineSplit, &QCheckBox::toggled, this, &TGroupDialog::ChkLineSplitClick);
    // The scope edits swallow Enter; the form moves the focus.
    for (TFloatEdit* edit : {GroupScopeTop, GroupScopeSiz})
        edit->OnKeyPress = [](QChar& key) {
            // Enter is blanked in the edits' own key handling so it never acts as input there.
            if (key == u'\r') key = QChar();
        };
    // Key preview: Enter and Esc reach the form before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // setCurrentIndex(0) on a box already at 0 emits no change, so SetGroupKind and
    // ChkLineSplitClick are called directly: the custom controls start disabled and the character
    // count hidden.
    GrpName->setCurrentIndex(0);
    SetGroupKind(0);
    ChkLineSplitClick();
}

// Bounds the first pole to 1 up to the pole count, at least 1 even with no poles. Example: 10
// poles, first 8, count 5 gives most 3 and a count of 3; with first past the last pole, most stays
// 1.
void TGroupDialog::SetScope(int first, int poleCount, int count) {
    GroupScopeTop->SetFltMax(std::max(poleCount, 1));
    GroupScopeTop->SetValue(first);
    // The grid lets a selection run past the last pole: the count is cut to
    // the poles there are, never left empty.
    const int most = std::max(poleCount - first + 1, 1);
    GroupScopeSiz->SetFltMax(most);
    GroupScopeSiz->SetValue(std::clamp(count, 1, most));
}

int TGroupDialog::Count() const {
    GroupScopeSiz->SetTextToVal(true);
    // Any fraction in the value is truncated toward zero.
    return int(std::trunc(GroupScopeSiz->Value()));
}

// Each field is used as a list index as it stands. SetGroupKind and ChkLineSplitClick are called
// again because setting an index or a check equal to the current one emits no signal.
void TGroupDialog::LoadSettings(const GroupSettings& s) {
    GrpName->setCurrentIndex(s.Kind);
    CenterLine->setCurrentIndex(s.CenterLine);
    SplitLine->setCurrentIndex(s.SplitLine);
    CharCode1->setCurrentIndex(s.CharCodeL);
    CharCode2->setCurrentIndex(s.CharCodeR);
    SplitChar->setCurrentIndex(s.SplitChar);
    ChkDataCut->setChecked(s.OverCut);
    ChkLineSplit->setChecked(s.OverSplit);
    ChkFontSml->setChecked(s.OverSmall);
    CharRet->setCurrentIndex(s.CharRet);
    SetGroupKind(s.Kind);
    ChkLineSplitClick();
}

// Reads the controls back in the same index encoding, disabled ones included; the preview calls it
// on each paint.
GroupSettings TGroupDialog::Settings() const {
    GroupSettings s;
    s.Kind = GrpName->currentIndex();
    s.CenterLine = CenterLine->currentIndex();
    s.SplitLine = SplitLine->currentIndex();
    s.CharCodeL = CharCode1->currentIndex();
    s.CharCodeR = CharCode2->currentIndex();
    s.SplitChar = SplitChar->currentIndex();
    s.OverCut = ChkDataCut->isChecked();
    s.OverSmall = ChkFontSml->isChecked();
    s.OverSplit = ChkLineSplit->isChecked();
    s.CharRet = CharRet->currentIndex();
    return s;
}

// Only the custom kinds make the line, character and overflow controls editable; values of
// disabled controls are kept and still returned by Settings.
void TGroupDialog::SetGroupKind(int kind) {
    const bool custom = Custom(kind);
    for (QWidget* w : std::initializer_list<QWidget*>{CenterLine, SplitLine, CharCode1, CharCode2, SplitChar,
                                                      ChkDataCut, ChkFontSml, ChkLineSplit, CharRet})
        w->setEnabled(custom);
    PBox->update();
}

// The character count and its label are shown only while ２行に分ける is checked.
void TGroupDialog::ChkLineSplitClick() {
    CharRetLbl->setVisible(ChkLineSplit->isChecked());
    CharRet->setVisible(ChkLineSplit->isChecked());
}

void TGroupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres the dialog on the primary screen's available area each time it is shown.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The read-only first pole looks like a label on its group box.
    GroupScopeTop->setStyleSheet(QStringLiteral("background: transparent"));
    // With a count above 1 already set, the focus starts at the kind; otherwise at the count.
    if (GroupScopeSiz->Value() > 1)
        GrpName->setFocus(Qt::OtherFocusReason);
    else
        GroupScopeSiz->setFocus(Qt::OtherFocusReason);
}

// Returns true when the key was used. Esc presses Cancel from any control. Enter moves from the
// count to the kind and presses a focused OK; for the plain kinds it goes straight to OK from
// anywhere else, and for the custom kinds it follows the chain, any control outside it going to
// OK. Example: Enter in SplitChar on a custom kind focuses OK, and a second Enter accepts.
bool TGroupDialog::FormKeyDown(QObject* control, int key) {
    if (key == Qt::Key_Escape) {
        CancelBtn->click();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (control == GroupScopeSiz) {
        GrpName->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (control == OkBtn) {
        // Enter on the focused OK button accepts, as the last step of the walk.
        OkBtn->click();
        return true;
    }
    if (!Custom(GrpName->currentIndex())) {
        OkBtn->setFocus(Qt::TabFocusReason);
        return true;
    }
    QWidget* const chain[] = {GrpName, CenterLine, SplitLine, CharCode1, CharCode2, SplitChar, OkBtn};
    // The last entry, OkBtn, is never matched here since i stops one short; OK was handled above.
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        if (control == chain[i]) {
            chain[i + 1]->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    OkBtn->setFocus(Qt::TabFocusReason);
    return true;
}

bool TGroupDialog::eventFilter(QObject* watched, QEvent* event) {
    // isVisible keeps keys from being taken while the dialog is hidden.
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A combo's open list keeps its own keys.
        if (auto* box = qobject_cast<QComboBox*>(watched); box && box->view()->isVisible()) return false;
        if (FormKeyDown(watched, key->key())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rk
