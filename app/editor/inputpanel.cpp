/*
 * Edits the current pole's texts in up to six line boxes, split over two paragraph panels (tags
 * 1-3 and 11-13), plus a quantity box. SetDocument binds the panel to an EditDocument; ShowPole
 * then fills the boxes and sets which rows show, from BoxesForPole. Text reaches the document only
 * through Commit, which passes a LineEntry to CommitLine when Enter is pressed or an edited box is
 * left, and then acts on the returned LineCommit. Arrow keys and Enter move focus as LineBoxMove
 * or QuantityBoxMove decide from the rows shown. The owner's callbacks (DocumentChanged,
 * PitchChanged, QuickEditText, QuantityFixed, FontButtonClicked) are each checked for being set
 * before they are called.
 */
#include "app/editor/inputpanel.h"

#include "app/editor/logic/textentry.h"
#include "components/widgets/controlnames.h"
#include "components/widgets/floatedit.h"
#include "platform/beep.h"
#include "platform/captions.h"
#include "platform/color.h"
#include "platform/cp932.h"
#include "platform/inputmethod.h"
#include "platform/messagebox.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace rk {

namespace {

// The caption of every message box the panel shows.
const QString& kTitle = kSolverCaption;

constexpr TColor kPanelColor = 0x008000;
constexpr TColor kTitleColor = 0xFF00FF;

// Geometry of the panels: a title row, then one row per line.
constexpr int kTitleHeight = 24;
// Rows start two pixels below the title row, so a title never overlaps the first line.
constexpr int kRowTop = kTitleHeight + 2;
constexpr int kRowHeight = 28;
constexpr int kBoxLeft = 56;
constexpr int kButtonSize = 22;
constexpr int kQuantityWidth = 128;

// A child widget draws its palette's Window colour only when auto-fill is on, so both calls are
// needed.
void Paint(QWidget* widget, TColor color) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(palette);
}

// The label sits at (4,1), as wide as its text needs and one title row high.
QLabel* Title(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    Paint(label, kTitleColor);
    label->move(4, 1);
    label->resize(label->sizeHint().width(), kTitleHeight);
    return label;
}

} // namespace

// -------------------------------------------------------------- TInputPanel

TInputPanel::TInputPanel(QWidget* parent) : QWidget(parent) {
    Paint(this, kPanelColor);
    TDataPnl1 = new QWidget(this);
    TDataPnl2 = new QWidget(this);
    TextKazuPnl = new QWidget(this);
    TDataPnl1Lbl = Title(QStringLiteral("入力データ"), TDataPnl1);
    TDataPnl2Lbl = Title(QStringLiteral(" ２段落目データ "), TDataPnl2);
    TKazuPnlLbl = Title(QStringLiteral(" 数 量 "), TextKazuPnl);

    // Index i and tag LineBoxes[i] go together here, in kLineSuffixes and in the chain of
    // conditionals below. Box(tag) finds a box by tag while LinePanels and FontButtons are found
    // by index, so all of these must list the lines in the same order. Indexes 0-2 go into the
    // first paragraph panel, the rest into the second.
    for (std::size_t i = 0; i < LineBoxes.size(); ++i) {
        const int tag = LineBoxes[i];
        auto* line = new QWidget(i < 3 ? TDataPnl1 : TDataPnl2);
        LinePanels[i] = line;
        LineLabels[i] = new QLabel(line);
        LineLabels[i]->setGeometry(4, 0, kBoxLeft - 6, kRowHeight - 2);
        auto* box = new TInputBox(tag, line);
        box->move(kBoxLeft, 1);
        // TextEditKeyDown returns true when it has handled the key, so the box does not handle it
        // too.
        box->OnKeyDown = [this, box](QKeyEvent* event) { return TextEditKeyDown(box, event); };
        box->OnExit = [this, box] { TextEditExit(box); };
        FontButtons[i] = new QToolButton(line);
        FontButtons[i]->setText(QStringLiteral("字"));
        FontButtons[i]->setFocusPolicy(Qt::NoFocus);
        // Each paragraph counts its own lines: the second paragraph's first
        // button changes its first line.
        static const QString kFontHints[3] = {QStringLiteral("１段目のフォントを変更します"),
                                              QStringLiteral("２段目のフォントを変更します"),
                                              QStringLiteral("３段目のフォントを変更します")};
        // i % 3 counts lines within a paragraph, so index 3 gets the first hint.
        FontButtons[i]->setToolTip(kFontHints[i % 3]);
        FontButtons[i]->resize(kButtonSize, kButtonSize);
        // The button passes the box's tag, not its index: the button at index 4 passes 12.
        connect(FontButtons[i], &QToolButton::clicked, this, [this, tag] {
            if (FontButtonClicked) FontButtonClicked(tag);
        });
        (i == 0   ? TextEdit1
         : i == 1 ? TextEdit2
         : i == 2 ? TextEdit3
         : i == 3 ? TextEdit2_1
         : i == 4 ? TextEdit2_2
                  : TextEdit2_3) = box;
    }
    // Mode 0 before any document: per-paragraph line names with the font buttons shown.
    SetLineLabels(0);

    // Four integer digits with no fraction, at most 9999, starting at 1, and as high as a line
    // box.
    TextKazuEdit = new TFloatEdit(TextKazuPnl);
    TextKazuEdit->SetFMajor(4);
    TextKazuEdit->SetFMiner(0);
    TextKazuEdit->SetFltMax(9999);
    TextKazuEdit->SetValue(1);
    TextKazuEdit->setFont(InputBoxFont());
    TextKazuEdit->setGeometry(10, kRowTop + 1, kQuantityWidth - 20, TextEdit1->height());
    TextKazuEdit->OnKeyPress = [this](QChar& key) { TextKazuEditKeyPress(key); };
    TextKazuEdit->OnExit = [this] { TextKazuEditExit(); };
    // Key presses and focus-in on the quantity box are seen first by this panel's eventFilter.
    TextKazuEdit->installEventFilter(this);

    // A line box's panel and font button are named after the box.
    static constexpr const char* kLineSuffixes[] = {"1", "2", "3", "2_1", "2_2", "2_3"};
    for (std::size_t i = 0; i < LineBoxes.size(); ++i) {
        const QLatin1String suffix(kLineSuffixes[i]);
        Box(LineBoxes[i])->setObjectName(QLatin1String("TextEdit") + suffix);
        LinePanels[i]->setObjectName(QLatin1String("TextEdit") + suffix + QLatin1String("Pnl"));
        FontButtons[i]->setObjectName(QLatin1String("TextEditBtn") + suffix);
    }
    NameControls({{TDataPnl1, "TDataPnl1"},
                  {TDataPnl2, "TDataPnl2"},
                  {TextKazuPnl, "TextKazuPnl"},
                  {TDataPnl1Lbl, "TDataPnl1Lbl"},
                  {TDataPnl2Lbl, "TDataPnl2Lbl"},
                  {TKazuPnlLbl, "TKazuPnlLbl"},
                  {TextKazuEdit, "TextKazuEdit"}});

    // The second paragraph stays hidden until a pole needs it or navigation opens it.
    TDataPnl2->hide();
    // The title and three rows: 26 + 3 × 28 + 4 = 114 pixels.
    setMinimumHeight(kRowTop + 3 * kRowHeight + 4);
}

// A null document unbinds the panel, and later calls then return early. The order matters: first
// the title and the quantity row for the work type, then the labels, then the current pole, shown
// without taking focus.
void TInputPanel::SetDocument(EditDocument* document) {
    doc_ = document;
    if (!doc_) return;
    WorkTypeChanged();
    SetLineLabels(doc_->LineLabelMode);
    if (doc_->CurrentPole) ShowPole(doc_->CurrentPole, false);
}

// Only tags 1-3 and 11-13 have a box; any other tag gives null.
TInputBox* TInputPanel::Box(int tag) const {
    switch (tag) {
    case 1:
        return TextEdit1;
    case 2:
        return TextEdit2;
    case 3:
        return TextEdit3;
    case 11:
        return TextEdit2_1;
    case 12:
        return TextEdit2_2;
    case 13:
        return TextEdit2_3;
    default:
        return nullptr;
    }
}

// While loading_ is set, TextEditExit commits nothing, so a box that loses focus while it is
// refilled cannot write its text into the pole.
void TInputPanel::ShowPole(KDat* pole, bool takeFocus) {
    if (!doc_ || !pole) return;
    loading_ = true;
    const PoleBoxes b = BoxesForPole(*doc_, *pole);
    LinePanels[0]->setVisible(b.Line1);
    LinePanels[1]->setVisible(b.Line2);
    LinePanels[2]->setVisible(b.Line3);
    TDataPnl2->setVisible(b.Second);
    LinePanels[4]->setVisible(b.Second2);
    LinePanels[5]->setVisible(b.Second3);
    // The quantity panel is only ever shown here. WorkTypeChanged and Shift+Enter in the quantity
    // box are what hide it.
    if (!b.Group) FontButtons[0]->setVisible(b.FontButton1);
    if (b.Quantity) TextKazuPnl->show();
    for (std::size_t i = 0; i < LineBoxes.size(); ++i)
        Box(LineBoxes[i])->SetText(FromCp932(b.Texts[i]));
    TextKazuEdit->SetValue(b.QuantityValue);
    TDataPnl1Resize();
    loading_ = false;
    // Focus moves only when the caller asks for it and the pole is not a group.
    if (takeFocus && !b.Group) FocusFirstBox();
}

// Any work type not named here gets the last title. The quantity row is hidden for plates.
void TInputPanel::WorkTypeChanged() {
    if (!doc_) return;
    QString title;
    switch (doc_->WorkType) {
    case wtTube:
        title = QStringLiteral(" チューブデータ ");
        break;
    case wtPlate:
        title = QStringLiteral(" 記銘板データ ");
        break;
    case wtGridLabel:
        title = QStringLiteral(" マス目ラベルデータ ");
        break;
    default:
        title = QStringLiteral(" 長尺ラベルデータ ");
        break;
    }
    TDataPnl1Lbl->setText(title);
    TDataPnl1Lbl->resize(TDataPnl1Lbl->sizeHint().width(), kTitleHeight);
    TextKazuPnl->setVisible(doc_->WorkType != wtPlate);
}

// In mode 1 the labels are numbered 1-6 straight across both paragraphs, and the font buttons and
// the second paragraph's title are hidden. Any other mode names lines within a paragraph through i
// % 3, so index 3 reads like index 0.
void TInputPanel::SetLineLabels(int mode) {
    static const QString lines[] = {QStringLiteral("１行目"), QStringLiteral("２行目"),
                                    QStringLiteral("３行目")};
    for (std::size_t i = 0; i < LineLabels.size(); ++i)
        LineLabels[i]->setText(mode == 1 ? QStringLiteral("ﾃﾞｰﾀ%1").arg(i + 1) : lines[i % 3]);
    for (QToolButton* button : FontButtons)
        button->setVisible(mode != 1);
    TDataPnl2Lbl->setVisible(mode != 1);
}

// isVisibleTo(this) judges visibility relative to this panel, so it works even while the panel
// itself is hidden.
bool TInputPanel::FocusFirstBox() {
    if (!TextEdit1->isVisibleTo(this) || !TextEdit1->isEnabled()) return false;
    TextEdit1->setFocus(Qt::OtherFocusReason);
    return true;
}

// Only the focused box is committed. On a refusal the result keeps the tag, the text as typed, the
// pole that was current before the commit and the beep flag. Otherwise the result is empty, with
// Box 0.
TInputPanel::RefusedText TInputPanel::CommitFocusedBox() {
    for (const int tag : LineBoxes) {
        TInputBox* box = Box(tag);
        if (!box->hasFocus()) continue;
        const KDat* pole = doc_ ? doc_->CurrentPole : nullptr;
        if (const LineCommit c = TextEditExit(box); c.Refused)
            return {tag, box->Text(), pole, c.RefusalBeeps};
    }
    return {};
}

// The refused text comes back only while its own pole is still current. Marking the box edited
// makes the next exit try the commit again. Once the pole has changed, the refusal is only told.
void TInputPanel::KeepRefusedText(const RefusedText& refused) {
    if (refused.Box == 0) return;
    if (!doc_ || doc_->CurrentPole != refused.Pole) {
        TellRefusal(refused.Beeps);
        return;
    }
    TInputBox* box = Box(refused.Box);
    box->SetText(refused.Text);
    box->SetEdited(true);
}

void TInputPanel::TellRefusal(bool beep) {
    if (beep) Beep();
    MessageBox(QStringLiteral("データが入りきりません"), kTitle, MB_ICONERROR);
}

void TInputPanel::Changed() {
    if (DocumentChanged) DocumentChanged();
}

// Without a document the result counts as finished, so the Enter that caused it is consumed and
// goes no further.
LineCommit TInputPanel::Commit(TInputBox* box, bool shift, bool enterKey) {
    LineCommit none;
    none.Finished = true;
    if (!doc_) return none;
    LineEntry entry;
    entry.Box = box->Tag();
    entry.Text = box->Cp932Text();
    entry.QuickEdit = QuickEditText ? HeldCp932(QuickEditText()) : std::string();
    entry.Shift = shift;
    entry.Source = enterKey ? CommitSource::EnterKey : CommitSource::LeavingBox;
    entry.SecondPanelShown = TDataPnl2->isVisibleTo(this);
    entry.QuantityFixed = QuantityFixed && QuantityFixed();
    const LineCommit c = CommitLine(*doc_, entry);

    if (c.ShowMessage) TellRefusal(c.Beep);
    if (c.Changed) {
        // When CommitLine altered the text, the box shows the stored form. Otherwise the box is
        // marked unedited, so the next exit does not commit the same text again.
        if (c.Text != entry.Text)
            box->SetText(FromCp932(c.Text));
        else
            box->SetEdited(false);
    }
    if (c.ShowBox) {
        // ShowBox must be a tag in LineBoxes; its position there gives the index of its row panel.
        const auto at = std::find(LineBoxes.begin(), LineBoxes.end(), c.ShowBox) - LineBoxes.begin();
        LinePanels[std::size_t(at)]->show();
    }
    if (c.ShowFontButton) FontButtons[0]->show();
    if (c.Resized && PitchChanged) PitchChanged(c.NewPitch);
    if (c.Changed || c.Appended) Changed();
    if (c.FocusSecondParagraph) TextEdit2_1->setFocus(Qt::OtherFocusReason);
    return c;
}

// Reports whether the selection really moved, by comparing the current pole before and after. doc_
// must be non-null; every caller has checked it.
bool TInputPanel::MovePole(bool next) {
    const KDat* before = doc_->CurrentPole;
    if (next)
        doc_->SelectNextPole();
    else
        doc_->SelectPreviousPole();
    return doc_->CurrentPole != before;
}

namespace {

// The rows shown, judged relative to the panel; the move rules decide from these.
ShownPanels Shown(const TInputPanel& panel) {
    ShownPanels s;
    s.Line2 = panel.LinePanels[1]->isVisibleTo(&panel);
    s.Line3 = panel.LinePanels[2]->isVisibleTo(&panel);
    s.Second = panel.TDataPnl2->isVisibleTo(&panel);
    s.Second2 = panel.LinePanels[4]->isVisibleTo(&panel);
    s.Second3 = panel.LinePanels[5]->isVisibleTo(&panel);
    s.Quantity = panel.TextKazuPnl->isVisibleTo(&panel);
    return s;
}

} // namespace

// True consumes the key. With no current pole, or a group pole (MemberCount > 0), every key goes
// to the box unhandled. Ctrl+Shift combinations are swallowed. Enter commits first, and only when
// that commit is not finished does Enter also go on to move the focus.
bool TInputPanel::TextEditKeyDown(TInputBox* box, QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    KDat* pole = doc_ ? doc_->CurrentPole : nullptr;
    if (!pole || pole->MemberCount > 0) return false;
    if ((mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier)) return true;

    BoxKey boxKey;
    if (IsEnter(key))
        boxKey = BoxKey::Enter;
    else if (key == Qt::Key_Up)
        boxKey = BoxKey::Up;
    else if (key == Qt::Key_Down)
        boxKey = BoxKey::Down;
    else if (key == Qt::Key_Right)
        boxKey = BoxKey::Right;
    else
        return false;

    if (boxKey == BoxKey::Enter && Commit(box, mods & Qt::ShiftModifier, true).Finished) return true;

    const BoxMove move = LineBoxMove(box->Tag(), boxKey, mods & Qt::ControlModifier, pole->FontHeight == 0,
                                     Shown(*this), QuantityFixed && QuantityFixed(), box->CaretAtEnd());
    switch (move.Kind) {
    case MoveKind::None:
        // An unhandled Right still reaches the box, so the caret moves; Up, Down and Enter are
        // swallowed.
        return boxKey != BoxKey::Right;
    case MoveKind::FocusBox:
        if (move.ShowSecond) {
            TDataPnl2->show();
            TDataPnl1Resize();
        }
        Box(move.Box)->setFocus(Qt::OtherFocusReason);
        return true;
    case MoveKind::FocusQuantity:
        TextKazuEdit->setFocus(Qt::OtherFocusReason);
        return true;
    case MoveKind::PreviousPole:
    case MoveKind::NextPole: {
        const bool next = move.Kind == MoveKind::NextPole;
        // Leaving for another pole takes the box's text along, as leaving
        // the box does; after Enter it is committed already.
        if (boxKey != BoxKey::Enter && (next ? pole->NextPole : pole->PrevPole)) TextEditExit(box);
        // The focus goes to the first box only when another pole became current.
        if (MovePole(next)) FocusFirstBox();
        return true;
    }
    }
    return true;
}

// Nothing is committed while a pole is loading or when the box was not edited since its last
// commit.
LineCommit TInputPanel::TextEditExit(TInputBox* box) {
    if (loading_ || !box->Edited()) return {};
    return Commit(box, false, false);
}

// Backspace and '.' pass. Any other non-digit is replaced by a null character, which drops it.
void TInputPanel::TextKazuEditKeyPress(QChar& key) {
    if (key == QChar(u'\b') || key == QChar(u'.')) return;
    if (key.unicode() < u'0' || key.unicode() > u'9') {
        key = QChar();
        return;
    }
    // Four digits at most; a typed digit replaces a selection.
    if (TextKazuEdit->text().size() > 3 && !TextKazuEdit->hasSelectedText()) key = QChar();
}

// With no current pole, only Enter is consumed. Shift+Enter hides the quantity row before
// committing. Text that is not valid shows a message and keeps the focus here. A valid value is
// written back in its stored form, and the change is reported before any navigation.
bool TInputPanel::TextKazuEditKeyDown(QKeyEvent* event) {
    const int key = event->key();
    if (!doc_ || !doc_->CurrentPole) return IsEnter(key);
    BoxKey boxKey;
    if (IsEnter(key)) {
        const QString text = TextKazuEdit->text();
        if (event->modifiers() & Qt::ShiftModifier) TextKazuPnl->hide();
        const QuantityCommit c = CommitQuantity(*doc_, HeldCp932(text));
        if (!c.Valid) {
            MessageBox(QStringLiteral("'%1' is not a valid integer value").arg(text), kTitle, MB_ICONERROR);
            return true;
        }
        TextKazuEdit->SetValue(c.Quantity);
        Changed();
        boxKey = BoxKey::Enter;
    } else if (key == Qt::Key_Up) {
        boxKey = BoxKey::Up;
    } else if (key == Qt::Key_Down) {
        boxKey = BoxKey::Down;
    } else if (key == Qt::Key_Left) {
        boxKey = BoxKey::Left;
    } else {
        return false;
    }
    // The caret at 0 with nothing selected lets Left leave the box.
    const bool atStart = !TextKazuEdit->hasSelectedText() && TextKazuEdit->cursorPosition() == 0;
    const BoxMove move = QuantityBoxMove(boxKey, Shown(*this), atStart);
    switch (move.Kind) {
    case MoveKind::FocusBox:
        Box(move.Box)->setFocus(Qt::OtherFocusReason);
        return true;
    case MoveKind::PreviousPole:
    case MoveKind::NextPole:
        MovePole(move.Kind == MoveKind::NextPole);
        FocusFirstBox();
        return true;
    default:
        // An unhandled Left still moves the caret in the box; Up, Down and Enter are swallowed.
        return boxKey != BoxKey::Left;
    }
}

// The quantity takes digits only: the input method is off while the box has
// the focus. Qt keeps the input method per widget and places a composition
// window at the caret by itself, so the line boxes need nothing of this.
void TInputPanel::TextKazuEditEnter() {
    // The input method's state on entry is kept, so that TextKazuEditExit can reopen it.
    ImeWasOpen = InputMethodOpen();
    TextKazuEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    TextKazuEdit->setInputMethodHints(Qt::ImhDigitsOnly);
    QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
    if (ImeWasOpen) SetInputMethodOpen(false);
}

void TInputPanel::TextKazuEditExit() {
    if (ImeWasOpen) SetInputMethodOpen(true);
}

bool TInputPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TextKazuEdit) {
        // A handled key is accepted and stops here; every other event goes on to the base filter.
        if (event->type() == QEvent::KeyPress && TextKazuEditKeyDown(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::FocusIn && IsLeavingWithinWindow(static_cast<QFocusEvent*>(event)))
            TextKazuEditEnter();
    }
    return QWidget::eventFilter(watched, event);
}

// The layout is worked out anew on each resize.
void TInputPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    TDataEditPnlResize();
}

void TInputPanel::TDataEditPnlResize() {
    // 130 pixels are kept for the quantity column and the rest is halved. A width of 730 gives w =
    // 300: the second paragraph at x = 301 and the quantity at x = 601, 128 wide. The max with 0
    // keeps a small panel from getting negative widths.
    const int w = std::max(0, (width() - 130) / 2);
    TDataPnl1->setGeometry(1, 0, w, height());
    TDataPnl2->setGeometry(w + 1, 0, w, height());
    TextKazuPnl->setGeometry(2 * w + 1, 0, kQuantityWidth, height());
    TDataPnl1Resize();
}

void TInputPanel::TDataPnl1Resize() {
    const int w = TDataPnl1->width();
    for (std::size_t i = 0; i < LinePanels.size(); ++i) {
        // Rows are placed by i % 3, so each paragraph's lines line up with the other's. Both
        // paragraphs take their sizes from the first paragraph panel's width: boxes w - 101 wide,
        // buttons at x = w - 44.
        LinePanels[i]->setGeometry(10, kRowTop + int(i % 3) * kRowHeight, std::max(0, w - 20),
                                   kRowHeight - 2);
        Box(LineBoxes[i])->resize(std::max(0, w - 101), Box(LineBoxes[i])->height());
        FontButtons[i]->move(w - 44, 2);
    }
    // The second paragraph panel is placed only while it is shown.
    if (TDataPnl2->isVisibleTo(this)) TDataPnl2->setGeometry(w, 0, w, height());
}

} // namespace rk
