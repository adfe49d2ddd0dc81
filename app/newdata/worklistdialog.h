#pragma once
// The list of registered work sizes that the new-data wizard opens: load a
// size into the wizard or store the wizard's settings under a name. The list
// is read when the dialog is made and written back, when a save changed it,
// as it is destroyed, so one dialog lives as long as the wizard and is shown
// as often as needed. A list that cannot be written is said so and kept for
// the next dialog of the run.
#include "app/newdata/logic/worklist.h"

#include <QDialog>

#include <optional>
#include <string>

class QLineEdit;
class QPushButton;
class QPainter;

namespace rk {

class TMyGrid;

class TWSelForm : public QDialog {
    Q_OBJECT
public:
    explicit TWSelForm(QWidget* owner = nullptr);
    ~TWSelForm() override;

    // Filled by the wizard before the dialog is shown; holds the loaded size
    // once the operator confirmed it.
    WorkStyleValues CurrentEntry;

    const WorkList& Entries() const { return entries_; }
    // What a cell shows (CP932).
    std::string CellText(int col, int row) const;

    TMyGrid* WorkGrid = nullptr;
    QLineEdit* StyleName = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* EditBtn = nullptr;
    QPushButton* Button1 = nullptr;

    void FormShow();
    void OkBtnClick();
    void EditBtnClick();
    void WorkGridDblClick();
    void WorkGridKeyDown(int& key);
    bool WorkGridSelectCell(int col, int row);
    void WorkGridDrawCell(int col, int row, QPainter& canvas, const QRect& rect, unsigned state);
    void FormDestroy();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The entry of the selected row.
    int SelectedEntry() const;

    WorkList entries_;
    std::optional<std::string> rejected_; // a damaged file, kept before the first save
    bool changed_ = false;                // a save changed the list since it was read or written
    int lastDownRow_ = -1;                // row under the last mouse press
    bool dblClickPending_ = false;
};

} // namespace rk
