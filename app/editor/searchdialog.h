#pragma once
// Asks for the text to search the poles for and whether to start at the
// first pole. The editor runs the search with what OK leaves here.
#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rk {

class TSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSearchDialog(QWidget* owner = nullptr);

    QLineEdit* ScText;
    QCheckBox* ChkScTop;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    // The search text as the poles hold text, in Shift-JIS. Empty, and so
    // matching nothing, when the box is empty or holds a character that
    // Shift-JIS cannot write (no pole can hold it either).
    std::string SearchBytes() const;
    // Search from the first pole rather than from the current one.
    bool FromTop() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace rk
