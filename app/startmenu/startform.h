#pragma once
// The start menu: the operator's first step of the day (new data, open a
// file, or one of the five files used last), with the mascot ピコ助 saying
// what each choice does.
#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace rk {

// What the menu's file panels show for the recent files: each filled entry,
// newest first, with its file name and the full path it opens. Empty
// entries are left out, so a panel always opens the file it shows.
struct StartEntry {
    QString Name;     // the file name without its folder
    std::string Path; // CP932, as the recent-file list keeps it
};
std::vector<StartEntry> StartEntries(const std::array<std::string, 5>& usedFiles);

class TStartForm : public QDialog {
    Q_OBJECT
public:
    enum : int { kChoiceNew = 0, kChoiceOpen = 1, kChoiceFile = 10 };
    static constexpr int kMaxEntries = 5;

    explicit TStartForm(QWidget* owner = nullptr);
    ~TStartForm() override;

    // Adds a file before the menu is shown; it becomes entry 0 and the
    // others move down. At most five.
    void AddEntry(const StartEntry& entry);
    int EntryCount() const { return int(entries_.size()); }
    const StartEntry& Entry(int k) const { return entries_[std::size_t(k)]; }

    // The result after OK: 0 new, 1 open, 10 + k for file entry k.
    int Choice = 0;

    QLabel* BackImg;
    QLabel* Serifu;
    QLabel* Pikosuke;
    QToolButton* NewBtn;
    QToolButton* OpenBtn;
    QWidget* FNamePanel;
    std::array<QLabel*, kMaxEntries> FName{};
    QCheckBox* CheckBox;
    QPushButton* Button1;

    // The speech label's text now.
    QString Speech() const;

public slots:
    void NewBtnClick();
    void OpenBtnClick();
    void FNameClick(int tag);
    void PikosukeDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Say(const QString& text);
    void SetPanelColours(QLabel* panel, bool focused);

    std::vector<StartEntry> entries_;
};

} // namespace rk
