/*
 * Shows the registered work list in a grid of WorkListSize rows under one heading row, and lets
 * the operator load the selected entry or store the wizard's values into it. The list comes from a
 * copy kept after an earlier failed write, or else from the file. FormDestroy, called from the
 * destructor, writes it back only when a save changed it. Loading copies the row's data into
 * CurrentEntry and accepts; saving stores CurrentEntry under the typed name and rejects, so the
 * caller takes CurrentEntry only on acceptance. Grid row r shows entry r - 1, and the painted text
 * of entry rows is taken from entries_ through CellText.
 */
#include "app/newdata/worklistdialog.h"

#include "components/widgets/controlnames.h"
#include "components/widgets/cp932validator.h"
#include "components/widgets/mygrid.h"
#include "document/worktexts.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/failuretext.h"
#include "platform/messagebox.h"
#include "platform/numbers.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace rk {

namespace {

// Columns, as CellText reads them: number, name, width, pitch and work type. The widths are in
// pixels, and both arrays share one index.
constexpr int ColCount = 5;
constexpr int ColWidths[ColCount] = {32, 148, 48, 48, 128};
const char* const Headings[ColCount] = {"No.", "名前", "幅", "ピッチ", "ワーク種類"};

// A list whose file could not be written when its dialog went, kept for the
// rest of the run: the next dialog starts from it instead of the file and
// writes it again. Dialogs live on the GUI thread only.
std::optional<LoadedWorkList>& UnsavedList() {
    // A function-local static, made on the first call and kept until the program ends, so it
    // outlives every dialog.
    static std::optional<LoadedWorkList> list;
    return list;
}

} // namespace

TWSelForm::TWSelForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("ワークの選択"));

    WorkGrid = new TMyGrid(this);
    WorkGrid->SetColCount(ColCount);
    // One fixed heading row plus one row per list entry.
    WorkGrid->SetRowCount(WorkListSize + 1);
    WorkGrid->SetFixedRows(1);
    WorkGrid->SetFixedCols(0);
    WorkGrid->SetOptions(goRowSelect);
    // With default drawing off, every cell, headings included, is painted by WorkGridDrawCell.
    WorkGrid->DefaultDrawing = false;
    WorkGrid->OnDrawCell = [this](int col, int row, QPainter& canvas, const QRect& rect, unsigned state) {
        WorkGridDrawCell(col, row, canvas, rect, state);
    };
    WorkGrid->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) { WorkGridKeyDown(key); };
    WorkGrid->OnSelectCell = [this](int col, int row) { return WorkGridSelectCell(col, row); };
    // The grid reports a double click before the mouse-down that carries its
    // position, so the click is acted on with that mouse-down.
    WorkGrid->OnDblClick = [this] { dblClickPending_ = true; };
    // The row is recorded on each press, even outside the entry rows; WorkGridDblClick checks the
    // range before using it.
    WorkGrid->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        lastDownRow_ = WorkGrid->MouseToCell(x, y).Y;
        if (dblClickPending_) {
            dblClickPending_ = false;
            WorkGridDblClick();
        }
    };

    StyleName = new QLineEdit(this);
    StyleName->setValidator(new Cp932Validator(StyleName));
    auto* label = new QLabel(QStringLiteral("登録データ名"), this);
    label->setBuddy(StyleName);

    OkBtn = new QPushButton(QStringLiteral("読  込"), this);
    EditBtn = new QPushButton(QStringLiteral("保  存"), this);
    Button1 = new QPushButton(kCancelCaption, this);
    OkBtn->setDefault(true);
    NameControls({{WorkGrid, "WorkGrid"},
                  {StyleName, "StyleName"},
                  {OkBtn, "OkBtn"},
                  {EditBtn, "EditBtn"},
                  {Button1, "Button1"}});
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(EditBtn, &QPushButton::clicked, this, [this] { EditBtnClick(); });
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(label);
    nameRow->addWidget(StyleName, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(EditBtn);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WorkGrid, 1);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);
    // Each column is counted with one extra pixel. The widths sum to 404, which gives 409, a grid
    // at least 433 wide and a dialog 469 wide.
    int width = 0;
    for (int w : ColWidths)
        width += w + 1;
    WorkGrid->setMinimumWidth(width + 24);
    resize(width + 60, 460);

    // A list kept after a failed write wins over the file. It is moved out of the static so only
    // this dialog holds it, and changed_ is set so the destructor tries the write again even if
    // nothing is saved this time.
    LoadedWorkList loaded;
    if (auto& unsaved = UnsavedList()) {
        loaded = std::move(*unsaved);
        unsaved.reset();
        changed_ = true;
    } else {
        loaded = LoadWorkList();
    }
    entries_ = std::move(loaded.Entries);
    rejected_ = std::move(loaded.Rejected);
    // Names are also put into the grid's own cells, though painting reads them from entries_.
    for (int k = 0; k < WorkListSize; ++k)
        WorkGrid->SetCells(1, k + 1, entries_[k].Name);
}

TWSelForm::~TWSelForm() {
    FormDestroy();
}

void TWSelForm::FormDestroy() {
    // However the wizard ended, but only a list that changed: an operator
    // who only loads sizes from a folder nobody may write is not troubled.
    if (!changed_) return;
    // Cleared before the write, so a second call does not write again.
    changed_ = false;
    WorkListWriteFailure failure;
    // On failure, copies of the entries and the damaged-file text are kept, and the next dialog of
    // the run starts from them.
    if (SaveWorkList(entries_, &rejected_, &failure) == ReplaceResult::Ok) return;
    // The old file stays whole; the saved sizes stay in memory until a
    // later dialog can write them.
    UnsavedList() = LoadedWorkList{entries_, rejected_};
    MessageBox(FileWriteFailureText(failure.File, failure.Error), kSolverCaption, MB_ICONERROR);
}

void TWSelForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Runs on every show: the headings and row numbers are written again, the selection goes back to
// the first entry, and the name field shows entry 0's name, whatever was selected before.
void TWSelForm::FormShow() {
    for (int col = 0; col < ColCount; ++col) {
        WorkGrid->SetCells(col, 0, Cp932(Headings[col]));
        WorkGrid->SetColWidths(col, ColWidths[col]);
    }
    for (int k = 1; k <= WorkListSize; ++k)
        WorkGrid->SetCells(0, k, std::to_string(k));
    WorkGrid->SetRow(1);
    WorkGrid->ShowCell(0, 1);
    StyleName->setText(FromCp932(entries_[0].Name));
}

int TWSelForm::SelectedEntry() const {
    // The grid row is clamped to the entry rows and turned into an index; row 3 gives entry 2, and
    // row 0 gives entry 0.
    return std::clamp(WorkGrid->Row(), 1, WorkListSize) - 1;
}

bool TWSelForm::WorkGridSelectCell(int, int row) {
    // Returning true always lets the selection move, and the name field follows each entry row
    // selected.
    if (row >= 1 && row <= WorkListSize) StyleName->setText(FromCp932(entries_[row - 1].Name));
    return true;
}

void TWSelForm::OkBtnClick() {
    // Only the data of the entry is loaded; its name is not part of CurrentEntry.
    CurrentEntry = ToValues(entries_[SelectedEntry()].Data);
    done(QDialog::Accepted);
}

void TWSelForm::EditBtnClick() {
    // A name that ToCp932 cannot convert is stored as an empty string.
    const int k = SelectedEntry();
    // The validator lets nothing through that CP932 cannot hold.
    WorkListEntry entry{ToCp932(StyleName->text()).value_or(std::string()), FromValues(CurrentEntry)};
    // changed_ is set only when the new entry differs, so storing the same name and values again
    // causes no write.
    if (entry != entries_[k]) changed_ = true;
    entries_[k] = std::move(entry);
    WorkGrid->SetCells(1, k + 1, entries_[k].Name);
    WorkGrid->viewport()->update();
    // The dialog closes as rejected after a save, so the wizard does not take CurrentEntry as a
    // loaded size.
    done(QDialog::Rejected);
}

// The grid leaves its keys to its owner: rows move as in any list, and
// Enter and Esc act as they do elsewhere in the dialog.
void TWSelForm::WorkGridKeyDown(int& key) {
    const int row = WorkGrid->Row();
    // A page is the visible row count less one, at least 1; with 10 rows visible, PageDown moves 9
    // rows.
    const int page = std::max(1, WorkGrid->VisibleRowCount() - 1);
    int to = row;
    switch (key) {
    case Qt::Key_Up:
        to = row - 1;
        break;
    case Qt::Key_Down:
        to = row + 1;
        break;
    case Qt::Key_PageUp:
        to = row - page;
        break;
    case Qt::Key_PageDown:
        to = row + page;
        break;
    case Qt::Key_Home:
        to = 1;
        break;
    case Qt::Key_End:
        to = WorkListSize;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Setting key to 0 marks it as used, so the grid does nothing more with it.
        key = 0;
        OkBtnClick();
        return;
    case Qt::Key_Escape:
        key = 0;
        reject();
        return;
    // Any other key is left for the grid to handle.
    default:
        return;
    }
    key = 0;
    // The target is kept within the entry rows, so the heading row is never selected; PageUp from
    // row 3 with a page of 9 gives -6, clamped to 1.
    to = std::clamp(to, 1, WorkListSize);
    if (to != row) WorkGrid->SetRow(to);
}

void TWSelForm::WorkGridDblClick() {
    // A press on the heading row or outside the grid does not load anything.
    if (lastDownRow_ < 1 || lastDownRow_ > WorkListSize) return;
    WorkGrid->SetRow(lastDownRow_);
    OkBtnClick();
}

std::string TWSelForm::CellText(int col, int row) const {
    // The heading row, and any row past the list, shows the grid's own stored text.
    if (row < 1 || row > WorkListSize) return std::string(WorkGrid->Cells(col, row));
    const WorkListEntry& e = entries_[row - 1];
    switch (col) {
    case 1:
        return e.Name;
    case 2:
        // Width and pitch are shown with two decimals.
        return FormatFixed(e.Data.Width, 2);
    case 3:
        return FormatFixed(e.Data.Pitch, 2);
    case 4:
        return KnownWorkTypeName(e.Data.WorkType);
    default:
        // Column 0 shows the row number that FormShow stored in the grid.
        return std::string(WorkGrid->Cells(col, row));
    }
}

void TWSelForm::WorkGridDrawCell(int col, int row, QPainter& canvas, const QRect& rect, unsigned state) {
    QFont font = canvas.font();
    font.setPointSize(10);
    // The heading row and the number column are drawn as fixed cells, in bold, as well as any cell
    // the grid itself marks fixed.
    const bool fixed = (state & gdFixed) || row == 0 || col == 0;
    font.setBold(fixed);
    canvas.setFont(font);
    // A selected cell is painted navy with yellow text, ahead of the fixed look.
    if (state & gdSelected) {
        canvas.fillRect(rect, QColor(0x00, 0x00, 0x80));
        canvas.setPen(QColor(0xFF, 0xFF, 0x00));
    } else if (fixed) {
        canvas.fillRect(rect, palette().color(QPalette::Button));
        canvas.setPen(Qt::white);
        canvas.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        canvas.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
        canvas.setPen(Qt::black);
        canvas.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        canvas.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    } else {
        canvas.fillRect(rect, palette().color(QPalette::Base));
        canvas.setPen(Qt::black);
    }
    const QString text = FromCp932(CellText(col, row));
    const QFontMetrics metrics(font);
    // Text is centred across the cell by its advance width. Its baseline sits the height of an 'A'
    // below a centred 'A' box: a cell 20 high with an 'A' 10 high puts the baseline 15 below the
    // top.
    const int x = rect.left() + (rect.width() - metrics.horizontalAdvance(text)) / 2;
    const int y = rect.top() + (rect.height() - metrics.boundingRect(QLatin1Char('A')).height()) / 2 +
                  metrics.boundingRect(QLatin1Char('A')).height();
    canvas.drawText(x, y, text);
}

} // namespace rk
