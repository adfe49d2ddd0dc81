#pragma once
// RkFlash's one window: the printer's current versions, the ROM data file to
// write, the start-up versions, the write with its gauge, and the operator's
// instructions beside them. The dialogue with the loader is the writer's
// (flash/flashwriter.h); the window shows what it reports and keeps the
// operator's hands off while a check or a write runs.
#include "flash/flashwriter.h"
#include "platform/prompts.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QAction;
class QActionGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace rk {

class TFrmUpFrm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 372;
    static constexpr int kWideWidth = 660;

    explicit TFrmUpFrm(QWidget* parent = nullptr);
    ~TFrmUpFrm() override;

    FlashWriter& Writer() { return *writer_; }

    QLineEdit* NowVer;
    QPushButton* GetVerBtn;
    QLineEdit* AfterVer;
    QPushButton* FileOpenBtn;
    QGroupBox* GroupBox1;
    QLabel* StVer1;
    QLabel* StVer2;
    QProgressBar* Gauge;
    QPushButton* WriteBtn;
    QPlainTextEdit* Memo;

    QAction* FileOpenItem;
    QAction* Exit1;
    QAction* N4;
    std::array<QAction*, 4> MenuCom;
    QAction* About1;

    // What the open dialog for the ROM data file offers.
    static FileChoice RomFileChoice();

    // Handlers of the buttons and menu items.
    void GetVerBtnClick();
    void FileOpenBtnClick();
    // The second half of FileOpenBtnClick, once a file is chosen.
    bool OpenRomFile(const std::filesystem::path& path);
    void WriteBtnClick();
    void N4Click();
    void MenuComClick(int port);
    void About1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void ShowStartupVersion(const std::string& version, bool recentEnough);
    void ShowRomData(const RomData& data);
    void SetBusy(bool busy);

    std::unique_ptr<FlashWriter> writer_;
    QActionGroup* comGroup_;
    bool shown_ = false;
};

} // namespace rk
