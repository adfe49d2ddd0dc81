#pragma once
// The CSV import dialog: the whole file in a grid, the columns that give
// pole lines 1 to 3 and the quantity, the rows to import, and the work type,
// width and pitch of the new document. Line k of the file is grid row k and
// its field j grid column j; row 0 and column 0 are headers, and the last
// row is always an empty one. Cells can be edited in place; the import reads
// what they hold when the dialog closes.
#include "csvimport.h"
#include "csvsplit.h"

#include <QDialog>

#include <array>
#include <filesystem>
#include <limits>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace rk {

class ReadProgress;
class TCsvCfgDlg;
class TFloatEdit;
class TMyGrid;

class TCSVreadForm : public QDialog {
    Q_OBJECT
public:
    // `options` is the options dialog of the same import: it gives the
    // initial work type and the work-type defaults, and FOpenBtn shows it.
    explicit TCSVreadForm(TCsvCfgDlg& options, QWidget* owner = nullptr);

    QGroupBox* WorkGroup;
    QComboBox* WorkSel;
    TFloatEdit* HabaEdit;
    QLabel* WidthLbl;
    TFloatEdit* PitchEdit;
    QGroupBox* DataGroup;
    std::array<TFloatEdit*, 3> DataSelect; // DataSelect1 .. DataSelect3
    QGroupBox* KazuGroup;
    QRadioButton* KazuChk1; // 固定
    QRadioButton* KazuChk2; // データ内で指定
    QFrame* KazuEditPnl;
    TFloatEdit* KazuEdit;
    QLabel* KazuLbl;
    TMyGrid* CSVGrid;
    QGroupBox* HaniGrp;
    TFloatEdit* HaniEdit1;
    TFloatEdit* HaniEdit2;
    QPushButton* FOpenBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QMenu* PopupMenu;
    QAction* N1; // delete this row
    QAction* N2; // this column gives the quantity
    QAction* N3; // this column gives line 1
    QAction* N4; // line 2
    QAction* N5; // line 3

    // Grid columns of lines 1-3 and of the quantity; 0 = none.
    std::array<int, 3> LineColumns = {0, 0, 0};
    int QuantityColumn = 0;
    CsvSeparators Separator;

    // The most rows one import takes: the poles a document holds. The
    // default range is cut to it and OK refuses a larger one.
    int Capacity = std::numeric_limits<int>::max();

    // Fills the grid with the whole file. `progress`, when given and shown,
    // is told how far the reading is and stops it when the operator closes
    // it. False when the file cannot be read or the reading was stopped
    // (LoadStopped); the grid is then left empty.
    bool LoadCsvFile(const std::filesystem::path& path, ReadProgress* progress = nullptr);
    bool LoadStopped() const { return loadStopped_; }
    // The lines the file had when it was loaded.
    int FileLines() const { return fileLines_; }
    // The file has more lines than a document holds poles: the default range
    // takes only the first Capacity rows.
    bool RangeCut() const { return fileLines_ > Capacity; }

    // What the import run takes from this dialog and the options dialog.
    CsvImportChoice ImportChoice() const;

    // Handlers.
    void FormShow();
    void WorkSelChange();
    void DataSelectKeyDown(int line);
    void DataSelectExit(int line);
    void KazuChkClick();
    void KazuEditKeyDown();
    void CSVGridDrawCell(int col, int row, QPainter& canvas, const QRect& rect);
    void CSVGridMouseDown(Qt::MouseButton button, int x, int y);
    void N1Click();
    void N2Click();
    // N3, N4, N5: the kept column becomes the column of line 0, 1, 2.
    void LineMenuClick(int line);
    void FOpenBtnClick();
    void OkBtnClick();

    // The cell the pop-up menu was opened on.
    int MenuCol() const { return menuCol_; }
    int MenuRow() const { return menuRow_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // A typed number as the handlers read it: the edit's text as an integer,
    // 0 when it is not one.
    static int TypedNumber(const TFloatEdit* edit);
    void SetLineColumn(int line, int column);

    TCsvCfgDlg& options_;
    bool loadStopped_ = false;
    int fileLines_ = 0;
    int menuCol_ = -1;
    int menuRow_ = -1;
};

} // namespace rk
