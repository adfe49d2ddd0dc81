#include "csvreadform.h"

#include "csvcfgdlg.h"

#include "components/widgets/controlnames.h"
#include "components/widgets/floatedit.h"
#include "components/widgets/mygrid.h"
#include "components/readprogress.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/font.h"
#include "platform/messagebox.h"
#include "platform/numbers.h"
#include "platform/prompts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

namespace rk {

namespace {

// The colours of the chosen columns: lines 1, 2, 3 and the quantity.
const QColor kLineColours[3] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};
// Drawn only while the quantity comes from the data.
const QColor kQuantityColour(255, 255, 0);
// The fill of the header row and column.
const QColor kHeaderColour(192, 192, 192);

// The main Return key and the keypad Enter both count.
bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Decimals, minimum, maximum, then the value: each setter checks the range
// the earlier ones left.
void SetupEdit(TFloatEdit* edit, int decimals, double min, double max, double value) {
    edit->SetFMiner(decimals);
    edit->SetFltMin(min);
    edit->SetFltMax(max);
    edit->SetValue(value);
}

// The layout reparents the edit into the row. The caption is white on the line's colour, the same
// colour the grid gives that line's column.
QFrame* ColouredRow(QWidget* parent, const QString& caption, const QColor& colour, TFloatEdit* edit) {
    auto* row = new QFrame(parent);
    row->setAutoFillBackground(true);
    QPalette palette = row->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, Qt::white);
    row->setPalette(palette);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->addWidget(new QLabel(caption, row));
    layout->addWidget(edit);
    layout->addWidget(new QLabel(QStringLiteral("列目 "), row));
    return row;
}

} // namespace

// The options dialog is held by reference and read on each show and in ImportChoice, so it must
// outlive the form.
TCSVreadForm::TCSVreadForm(TCsvCfgDlg& options, QWidget* owner) : QDialog(owner), options_(options) {
    setObjectName(QStringLiteral("CSVreadForm"));
    setWindowTitle(QStringLiteral("ＣＳＶファイルの読込"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    QFont font(SubstituteFontFamily(QStringLiteral("ＭＳ Ｐゴシック")));
    font.setPixelSize(12);
    setFont(font);
    // The minimum equals the starting size, so the dialog can only grow.
    setMinimumSize(604, 459);
    resize(604, 459);
    BuildControls();
}

void TCSVreadForm::BuildControls() {
    WorkGroup = new QGroupBox(QStringLiteral("ワーク設定"), this);
    WorkSel = new QComboBox(WorkGroup);
    WorkSel->addItems({QStringLiteral("マークチューブ"), QStringLiteral("長尺記銘板"),
                       QStringLiteral("マス目ラベル"), QStringLiteral("長尺ラベル")});
    HabaEdit = new TFloatEdit(WorkGroup);
    HabaEdit->SetFMajor(2);
    // WorkSelChange switches this between φ for tubes and mm for the other types.
    WidthLbl = new QLabel(QStringLiteral("φ"), WorkGroup);
    PitchEdit = new TFloatEdit(WorkGroup);
    PitchEdit->SetFMajor(3);
    auto* work = new QGridLayout(WorkGroup);
    work->addWidget(new QLabel(QStringLiteral("ワーク種類"), WorkGroup), 0, 0);
    work->addWidget(WorkSel, 0, 1, 1, 2);
    work->addWidget(new QLabel(QStringLiteral("ワーク幅"), WorkGroup), 1, 0);
    work->addWidget(HabaEdit, 1, 1);
    work->addWidget(WidthLbl, 1, 2);
    work->addWidget(new QLabel(QStringLiteral("ピッチ"), WorkGroup), 2, 0);
    work->addWidget(PitchEdit, 2, 1);
    work->addWidget(new QLabel(QStringLiteral("mm"), WorkGroup), 2, 2);

    DataGroup = new QGroupBox(QStringLiteral("データ列"), this);
    auto* data = new QVBoxLayout(DataGroup);
    const QString captions[3] = {QStringLiteral(" １行目データ"), QStringLiteral(" ２行目データ"),
                                 QStringLiteral(" ３行目データ")};
    for (int k = 0; k < 3; ++k) {
        DataSelect[std::size_t(k)] = new TFloatEdit(DataGroup);
        DataSelect[std::size_t(k)]->SetFMajor(4);
        // Column 0 means the line takes no column.
        DataSelect[std::size_t(k)]->setText(QStringLiteral("0"));
        data->addWidget(ColouredRow(DataGroup, captions[k], kLineColours[k], DataSelect[std::size_t(k)]));
    }

    KazuGroup = new QGroupBox(QStringLiteral("印字数量"), this);
    KazuChk1 = new QRadioButton(QStringLiteral("固定"), KazuGroup);
    KazuChk2 = new QRadioButton(QStringLiteral("データ内で指定"), KazuGroup);
    // Fixed quantity is the starting choice; KazuChkClick, called at the end of construction,
    // paints the panel to match.
    KazuChk1->setChecked(true);
    KazuEditPnl = new QFrame(KazuGroup);
    KazuEditPnl->setAutoFillBackground(true);
    KazuEdit = new TFloatEdit(KazuEditPnl);
    KazuEdit->SetFMajor(4);
    KazuEdit->SetFltMax(9999);
    KazuEdit->SetValue(1);
    KazuLbl = new QLabel(QStringLiteral("個   "), KazuEditPnl);
    auto* panel = new QHBoxLayout(KazuEditPnl);
    panel->setContentsMargins(2, 1, 2, 1);
    panel->addWidget(new QLabel(QStringLiteral(" 数量"), KazuEditPnl));
    panel->addWidget(KazuEdit);
    panel->addWidget(KazuLbl);
    auto* kazu = new QVBoxLayout(KazuGroup);
    kazu->addWidget(KazuChk1);
    kazu->addWidget(KazuChk2);
    kazu->addWidget(KazuEditPnl);

    CSVGrid = new TMyGrid(this);
    // An empty grid of one header row, one header column and one data cell, kept until a file is
    // loaded.
    CSVGrid->SetColCount(2);
    CSVGrid->SetRowCount(2);
    CSVGrid->SetFixedCols(1);
    CSVGrid->SetFixedRows(1);
    CSVGrid->SetDefaultRowHeight(24);
    CSVGrid->SetOptions(goRangeSelect | goColSizing | goEditing);
    // Every cell, headers included, is painted by CSVGridDrawCell.
    CSVGrid->DefaultDrawing = false;
    CSVGrid->OnDrawCell = [this](int col, int row, QPainter& canvas, const QRect& rect, unsigned) {
        CSVGridDrawCell(col, row, canvas, rect);
    };
    CSVGrid->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        CSVGridMouseDown(button, x, y);
    };

    HaniGrp = new QGroupBox(QStringLiteral("読込範囲"), this);
    HaniEdit1 = new TFloatEdit(HaniGrp);
    HaniEdit2 = new TFloatEdit(HaniGrp);
    for (TFloatEdit* edit : {HaniEdit1, HaniEdit2}) {
        edit->SetFMajor(4);
        // The minimum of 1 keeps header row 0 out of the range.
        edit->SetFltMin(1);
        edit->SetFltMax(9999);
        edit->SetValue(1);
    }
    auto* range = new QHBoxLayout(HaniGrp);
    range->addWidget(new QLabel(QStringLiteral("行"), HaniGrp));
    range->addWidget(HaniEdit1);
    range->addWidget(new QLabel(QStringLiteral("～  行"), HaniGrp));
    range->addWidget(HaniEdit2);
    range->addWidget(new QLabel(QStringLiteral("まで"), HaniGrp));

    FOpenBtn = new QPushButton(QStringLiteral("読込オプション"), this);
    OkBtn = new QPushButton(QStringLiteral("すべてOK"), this);
    // Enter where no box takes it means "all OK", never the options button
    // that would otherwise be the first default in the focus chain.
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(kCancelCaption, this);

    PopupMenu = new QMenu(this);
    N3 = PopupMenu->addAction(QStringLiteral("この列を１行目データとする"));
    N4 = PopupMenu->addAction(QStringLiteral("この列を２行目データとする"));
    N5 = PopupMenu->addAction(QStringLiteral("この列を３行目データとする"));
    N2 = PopupMenu->addAction(QStringLiteral("この列を数量データとする"));
    PopupMenu->addSeparator();
    N1 = PopupMenu->addAction(QStringLiteral("この行を削除する"));

    NameControls({{WorkGroup, "WorkGroup"},
                  {WorkSel, "WorkSel"},
                  {HabaEdit, "HabaEdit"},
                  {WidthLbl, "WidthLbl"},
                  {PitchEdit, "PitchEdit"},
                  {DataGroup, "DataGroup"},
                  {DataSelect[0], "DataSelect1"},
                  {DataSelect[1], "DataSelect2"},
                  {DataSelect[2], "DataSelect3"},
                  {KazuGroup, "KazuGroup"},
                  {KazuChk1, "KazuChk1"},
                  {KazuChk2, "KazuChk2"},
                  {KazuEditPnl, "KazuEditPnl"},
                  {KazuEdit, "KazuEdit"},
                  {KazuLbl, "KazuLbl"},
                  {CSVGrid, "CSVGrid"},
                  {HaniGrp, "HaniGrp"},
                  {HaniEdit1, "HaniEdit1"},
                  {HaniEdit2, "HaniEdit2"},
                  {FOpenBtn, "FOpenBtn"},
                  {OkBtn, "OkBtn"},
                  {CancelBtn, "CancelBtn"},
                  {PopupMenu, "PopupMenu"},
                  {N1, "N1"},
                  {N2, "N2"},
                  {N3, "N3"},
                  {N4, "N4"},
                  {N5, "N5"}});

    // Each work type change reloads limits and defaults. FormShow blocks this signal and calls
    // WorkSelChange itself.
    connect(WorkSel, &QComboBox::currentIndexChanged, this, [this] { WorkSelChange(); });
    for (QRadioButton* button : {KazuChk1, KazuChk2})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on) KazuChkClick();
        });
    connect(N1, &QAction::triggered, this, &TCSVreadForm::N1Click);
    connect(N2, &QAction::triggered, this, &TCSVreadForm::N2Click);
    connect(N3, &QAction::triggered, this, [this] { LineMenuClick(0); });
    connect(N4, &QAction::triggered, this, [this] { LineMenuClick(1); });
    connect(N5, &QAction::triggered, this, [this] { LineMenuClick(2); });
    connect(FOpenBtn, &QPushButton::clicked, this, &TCSVreadForm::FOpenBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &TCSVreadForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Enter swallowed in every numeric box, so it neither beeps nor reaches
    // the dialog's default button; the key handlers below act on it.
    for (TFloatEdit* edit :
         {HabaEdit, PitchEdit, DataSelect[0], DataSelect[1], DataSelect[2], KazuEdit, HaniEdit1, HaniEdit2})
        edit->OnKeyPress = [](QChar& key) {
            if (key == u'\r') key = QChar();
        };
    for (int k = 0; k < 3; ++k)
        DataSelect[std::size_t(k)]->OnExit = [this, k] { DataSelectExit(k); };
    for (QWidget* w :
         {static_cast<QWidget*>(WorkSel), static_cast<QWidget*>(HabaEdit), static_cast<QWidget*>(PitchEdit),
          static_cast<QWidget*>(DataSelect[0]), static_cast<QWidget*>(DataSelect[1]),
          static_cast<QWidget*>(DataSelect[2]), static_cast<QWidget*>(KazuEdit)})
        w->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(WorkGroup);
    top->addWidget(DataGroup);
    top->addWidget(KazuGroup);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(HaniGrp);
    bottom->addStretch();
    bottom->addWidget(FOpenBtn);
    bottom->addWidget(OkBtn);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(CSVGrid, 1);
    layout->addLayout(bottom);

    // Sets the quantity panel for the starting fixed choice.
    KazuChkClick();
}

bool TCSVreadForm::LoadCsvFile(const std::filesystem::path& path, ReadProgress* progress) {
    // The grid is emptied first, so a failed or stopped read leaves an empty grid rather than the
    // previous file.
    CSVGrid->SetColCount(2);
    CSVGrid->SetRowCount(2);
    CSVGrid->TakeRows({}, 0, 0);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            CSVGrid->SetCells(c, r, {});
    Separator.ClearSeparators();
    Separator.SetSeparator(',', true);
    loadStopped_ = false;
    fileLines_ = 0;

    int shown = -1;
    // Returns whether to go on reading: always true without a window, and false once the window is
    // hidden, which is how cancelling stops the read. The percent is rewritten only when it
    // changes: 3 MB of 12 MB gives 25.
    const auto tell = [progress, &shown](std::uint64_t done, std::uint64_t size) {
        if (!progress || !progress->Visible()) return !progress;
        const int percent = size ? int(std::min<std::uint64_t>(done, size) * 100 / size) : 0;
        if (percent != shown) {
            shown = percent;
            progress->SetMessage(QStringLiteral("Now loading... %1%").arg(percent));
        }
        progress->ProcessEvents();
        return progress->Visible();
    };
    CellRows rows;
    const CsvReadResult result = ReadCsvRows(path, rows, tell);
    if (result != CsvReadResult::Read) {
        // Stopped tells the caller that the operator cancelled, so no read failure is reported.
        loadStopped_ = result == CsvReadResult::Stopped;
        return false;
    }
    // Line k is row k, field j column j; the grid ends with one empty row
    // that counts like any other.
    fileLines_ = rows.Rows();
    // Column 0 is the header, so lines of at most 5 fields give 6 columns; an empty file still
    // gets 2.
    CSVGrid->SetColCount(std::max(2, std::max(rows.MaxCells(), 1) + 1));
    // One header row, the file's lines and the trailing empty row: 10 lines give 12 rows.
    CSVGrid->SetRowCount(fileLines_ + 2);
    CSVGrid->TakeRows(std::move(rows), 1, 1);
    for (TFloatEdit* edit : DataSelect)
        edit->SetFltMax(CSVGrid->ColCount() - 1);
    return true;
}

void TCSVreadForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows the program makes reset the choices; a spontaneous one from the window system,
    // such as restoring, keeps them.
    if (!event->spontaneous()) FormShow();
}

void TCSVreadForm::FormShow() {
    // Blocked so the change does not run WorkSelChange before the range is set up; it is called
    // once at the end.
    WorkSel->blockSignals(true);
    WorkSel->setCurrentIndex(options_.WorkSel->currentIndex());
    WorkSel->blockSignals(false);
    LineColumns = {0, 0, 0};
    QuantityColumn = 0;
    for (TFloatEdit* edit : DataSelect)
        edit->SetValue(0);
    WorkSel->setFocus();
    KazuEdit->SetValue(1);
    // The range runs to the grid's last row, or as far as a document holds.
    const int last = CSVGrid->RowCount() - 1;
    // A grid of 12345 rows ends at row 12344, which has 5 digits, so the range boxes widen from 4
    // to 5.
    const int digits = int(std::to_string(std::max(last, 1)).size());
    for (TFloatEdit* edit : {HaniEdit1, HaniEdit2}) {
        edit->SetFMajor(std::max(4, digits));
        edit->SetFltMax(last);
    }
    // The range ends at the last row or at Capacity, whichever is smaller: last row 1001 with
    // Capacity 500 gives 500.
    HaniEdit2->SetValue(std::min(last, std::max(Capacity, 1)));
    WorkSelChange();
}

void TCSVreadForm::WorkSelChange() {
    struct Limits {
        const char16_t* unit;
        bool quantity;
        int widthDecimals;
        double widthMin, widthMax;
        int pitchDecimals;
        double pitchMin, pitchMax;
    };
    // Each work type has its width unit, whether the quantity group shows, and the decimals,
    // minimum and maximum for width and then pitch. A tube takes 2 to 8 φ with one decimal and a
    // pitch of 6 to 100 with none; a nameplate hides the quantity group.
    static const Limits limits[kCsvWorkTypes] = {
        {u"φ", true, 1, 2, 8, 0, 6, 100},
        {u"mm", false, 1, 4, 12, 2, 3, 100},
        {u"mm", true, 0, 5, 12, 0, 8, 35},
        {u"mm", true, 1, 4, 12, 2, 3, 100},
    };
    const int type = WorkSel->currentIndex();
    // The index is -1 when the box has no choice; nothing changes then.
    if (type < 0 || type >= kCsvWorkTypes) return;
    const Limits& l = limits[type];
    const CsvWorkDefaults& d = options_.WorkDefaults[std::size_t(type)];
    WidthLbl->setText(QString::fromUtf16(l.unit));
    KazuGroup->setVisible(l.quantity);
    // The values are the host's per-type defaults, read by the options dialog when it was made.
    SetupEdit(HabaEdit, l.widthDecimals, l.widthMin, l.widthMax, d.Width);
    SetupEdit(PitchEdit, l.pitchDecimals, l.pitchMin, l.pitchMax, d.Pitch);
}

// Reads the text, not Value(), so a number typed but not yet accepted is seen. When ParseInt gives
// no value the result is 0.
int TCSVreadForm::TypedNumber(const TFloatEdit* edit) {
    return ParseInt(edit->text().toStdString()).value_or(0);
}

void TCSVreadForm::DataSelectKeyDown(int line) {
    TFloatEdit* edit = DataSelect[std::size_t(line)];
    const int n = TypedNumber(edit);
    // A column the grid does not have, before its first or past its last, is
    // never taken: the import would read outside the grid.
    if (n < 0 || n >= CSVGrid->ColCount()) return;
    // A column held by another line, or by the quantity while it comes from the data, is refused
    // by clearing the box. 0 is never refused, as several lines may have none.
    bool taken = false;
    for (int k = 0; k < 3; ++k)
        if (k != line && LineColumns[std::size_t(k)] == n) taken = true;
    if (KazuChk2->isChecked() && QuantityColumn == n) taken = true;
    if (n != 0 && taken) {
        edit->clear();
        return;
    }
    LineColumns[std::size_t(line)] = n;
    // Focus moves to the next line box, then to the quantity box if its group shows, else to OK.
    QWidget* next = line < 2                 ? static_cast<QWidget*>(DataSelect[std::size_t(line) + 1])
                    : KazuGroup->isVisible() ? static_cast<QWidget*>(KazuEdit)
                                             : static_cast<QWidget*>(OkBtn);
    next->setFocus(Qt::TabFocusReason);
    CSVGrid->viewport()->update();
}

void TCSVreadForm::DataSelectExit(int line) {
    // Puts the accepted column back into the box.
    DataSelect[std::size_t(line)]->SetValue(LineColumns[std::size_t(line)]);
}

void TCSVreadForm::KazuChkClick() {
    QPalette palette = KazuEditPnl->palette();
    if (KazuChk1->isChecked()) {
        // Fixed mode gives the panel the group's button colour and the unit 個, and resets the
        // quantity to 1. From-data mode paints it the quantity column's colour, gives it the unit
        // 列目 and the column boxes' limit, and shows the chosen column.
        palette.setColor(QPalette::Window, KazuGroup->palette().color(QPalette::Button));
        KazuLbl->setText(QStringLiteral("個   "));
        KazuEdit->SetFltMax(9999);
        KazuEdit->SetValue(1);
    } else {
        palette.setColor(QPalette::Window, kQuantityColour);
        KazuLbl->setText(QStringLiteral("列目 "));
        KazuEdit->SetFltMax(DataSelect[0]->Max());
        KazuEdit->SetValue(QuantityColumn);
    }
    KazuEditPnl->setPalette(palette);
    CSVGrid->viewport()->update();
}

void TCSVreadForm::KazuEditKeyDown() {
    const int n = TypedNumber(KazuEdit);
    if (KazuChk1->isChecked()) {
        // In fixed mode the typed number is written back and focus goes to OK.
        KazuEdit->SetValue(n);
        OkBtn->setFocus(Qt::TabFocusReason);
    } else if (n >= 0 && n < CSVGrid->ColCount()) {
        if (n == 0) {
            QuantityColumn = 0;
            OkBtn->setFocus(Qt::TabFocusReason);
        } else if (std::find(LineColumns.begin(), LineColumns.end(), n) != LineColumns.end()) {
            KazuEdit->clear();
        } else {
            QuantityColumn = n;
            OkBtn->setFocus(Qt::TabFocusReason);
        }
    }
    CSVGrid->viewport()->update();
}

bool TCSVreadForm::eventFilter(QObject* watched, QEvent* event) {
    // Only Enter is handled here; every other event goes on as usual.
    if (event->type() != QEvent::KeyPress || !IsEnter(static_cast<QKeyEvent*>(event)->key()))
        return QDialog::eventFilter(watched, event);
    if (watched == WorkSel)
        HabaEdit->setFocus(Qt::TabFocusReason);
    else if (watched == HabaEdit)
        PitchEdit->setFocus(Qt::TabFocusReason);
    else if (watched == PitchEdit)
        DataSelect[0]->setFocus(Qt::TabFocusReason);
    else if (watched == KazuEdit)
        KazuEditKeyDown();
    else
        for (int k = 0; k < 3; ++k)
            if (watched == DataSelect[std::size_t(k)]) DataSelectKeyDown(k);
    return true; // the key is used up, as the boxes' own handler swallows it
}

void TCSVreadForm::CSVGridDrawCell(int col, int row, QPainter& canvas, const QRect& rect) {
    QColor fill = Qt::white;
    QString text;
    // Data cells show the file's text converted from CP932. Header cells show row and column
    // numbers, and the corner stays empty.
    if (col > 0 && row > 0) {
        text = FromCp932(CSVGrid->Cells(col, row));
    } else {
        fill = kHeaderColour;
        if (col == 0 && row > 0) text = QStringLiteral("行[%1]").arg(row);
        if (row == 0 && col > 0) text = QStringLiteral("列[%1]").arg(col);
    }
    if (col > 0) {
        if (col == LineColumns[0])
            fill = kLineColours[0];
        else if (col == LineColumns[1])
            fill = kLineColours[1];
        else if (col == LineColumns[2])
            fill = kLineColours[2];
        else if (KazuChk2->isChecked() && col == QuantityColumn)
            fill = kQuantityColour;
    }
    canvas.fillRect(rect, fill);
    canvas.setPen(Qt::black);
    canvas.setFont(font());
    const QFontMetrics metrics(font());
    // The text sits 12 dots in from the cell's left and 6 below its top.
    canvas.drawText(rect.left() + 12, rect.top() + 6 + metrics.ascent(), text);
}

void TCSVreadForm::CSVGridMouseDown(Qt::MouseButton button, int x, int y) {
    // Only the right button opens the menu; a cell outside the grid or the corner does nothing.
    if (button != Qt::RightButton) return;
    const GridCoord cell = CSVGrid->MouseToCell(x, y);
    if (cell.X < 0 || cell.Y < 0 || (cell.X == 0 && cell.Y == 0)) return;
    if (cell.X > 0) CSVGrid->SetCol(cell.X);
    if (cell.Y > 0) CSVGrid->SetRow(cell.Y);
    // Column items show for a data column and row deletion for a data row. The quantity item shows
    // only while the quantity group is visible, so a click in header column 0 offers only row
    // deletion.
    N1->setVisible(cell.Y > 0);
    N3->setVisible(cell.X > 0);
    N4->setVisible(cell.X > 0);
    N5->setVisible(cell.X > 0);
    N2->setVisible(cell.X > 0 && KazuGroup->isVisible());
    // The actions run after the menu closes, so they use the stored cell rather than the grid's
    // current one.
    menuCol_ = cell.X;
    menuRow_ = cell.Y;
    PopupMenu->popup(CSVGrid->viewport()->mapToGlobal(QPoint(x, y)));
}

// Keeps the accepted column and its box in step.
void TCSVreadForm::SetLineColumn(int line, int column) {
    LineColumns[std::size_t(line)] = column;
    DataSelect[std::size_t(line)]->SetValue(column);
}

void TCSVreadForm::LineMenuClick(int line) {
    const int c = menuCol_;
    if (c <= 0 || c >= CSVGrid->ColCount()) return;
    // The column is taken from any other line and from the quantity, so no column ever serves
    // twice.
    for (int k = 0; k < 3; ++k)
        if (k != line && LineColumns[std::size_t(k)] == c) SetLineColumn(k, 0);
    if (KazuChk2->isChecked() && QuantityColumn == c) {
        QuantityColumn = 0;
        KazuEdit->SetValue(0);
    }
    SetLineColumn(line, c);
    CSVGrid->viewport()->update();
}

// Takes the column from any line and switches to quantity from data. If that switch fires
// KazuChkClick, it shows QuantityColumn, which by then is c.
void TCSVreadForm::N2Click() {
    const int c = menuCol_;
    if (c <= 0 || c >= CSVGrid->ColCount()) return;
    for (int k = 0; k < 3; ++k)
        if (LineColumns[std::size_t(k)] == c) SetLineColumn(k, 0);
    QuantityColumn = c;
    KazuEdit->SetValue(c);
    KazuChk2->setChecked(true);
    CSVGrid->viewport()->update();
}

void TCSVreadForm::N1Click() {
    // With only the header and one data row left, deleting would leave no data.
    if (CSVGrid->RowCount() <= 2) {
        MessageBox(QStringLiteral("データが無くなります"), QCoreApplication::applicationName());
        return;
    }
    const int row = menuRow_;
    if (row <= 0 || row >= CSVGrid->RowCount()) return;
    CSVGrid->DeleteRow(row);
    // m is the new last row; the range boxes are pulled down to it and limited by it.
    const int m = CSVGrid->RowCount() - 1;
    for (TFloatEdit* edit : {HaniEdit1, HaniEdit2}) {
        if (edit->Value() > m) edit->SetValue(m);
        edit->SetFltMax(m);
    }
    // Focus stays in the same column, on the row that took the deleted one's place, or on the new
    // last row.
    CSVGrid->FocusCell(CSVGrid->Col(), std::min(row, m), true);
}

void TCSVreadForm::FOpenBtnClick() {
    // What the options show on closing counts, Cancel or OK alike.
    CurrentPrompts().RunDialog(options_);
}

void TCSVreadForm::OkBtnClick() {
    // At least one line must have a column.
    if (std::all_of(LineColumns.begin(), LineColumns.end(), [](int c) { return c == 0; })) {
        MessageBox(QStringLiteral("データが選択されていません"), QCoreApplication::applicationName());
        DataSelect[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A number still being typed counts as if its box had been left.
    for (TFloatEdit* edit : {HabaEdit, PitchEdit, HaniEdit1, HaniEdit2})
        edit->SetTextToVal(true);
    if (KazuChk1->isChecked()) KazuEdit->SetTextToVal(true);
    // A range of more rows than a document holds poles could only end in a
    // failed open after every pole was built.
    const double rows = std::abs(std::trunc(HaniEdit2->Value()) - std::trunc(HaniEdit1->Value())) + 1;
    if (rows > Capacity) {
        MessageBox(QStringLiteral("データが多すぎます。\n1つのデータに入るのは %1 極までです。"
                                  "読込範囲を %1 行以内にしてください。")
                       .arg(Capacity),
                   QCoreApplication::applicationName());
        HaniEdit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

CsvImportChoice TCSVreadForm::ImportChoice() const {
    CsvImportChoice c;
    // An empty work type box (-1) becomes the tube.
    c.WorkType = std::clamp(WorkSel->currentIndex(), 0, kCsvWorkTypes - 1);
    c.Width = HabaEdit->Value();
    c.Pitch = PitchEdit->Value();
    c.LineColumns = LineColumns;
    c.QuantityFromData = KazuChk2->isChecked();
    c.QuantityColumn = QuantityColumn;
    c.FixedQuantity = KazuEdit->Value();
    c.FirstRow = int(std::trunc(HaniEdit1->Value()));
    c.LastRow = int(std::trunc(HaniEdit2->Value()));
    const CsvOptions options = options_.Options();
    // The dividing line and the empty-row choice are what the options dialog's controls show now.
    // The dividing line is clamped to 0..5.
    c.DividingLine = std::clamp(options.Line, 0, kCsvDividingLines - 1);
    c.SpaceDel = options.SpaceDel;
    // The style is the host's defaults for the chosen work type.
    c.Style = options_.WorkDefaults[std::size_t(c.WorkType)];
    return c;
}

} // namespace rk
