#pragma once
// "プリンタのメンテナンス": the printer's sensors and buttons, refreshed
// every 300 ms while their page is in front, and the state of the PC (the
// serial ports free to use, memory, processor, system, screen).
#include "printer/maintenance.h"

#include <QDialog>

#include <array>
#include <filesystem>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

namespace rk {

class TAdjustDialog : public QDialog {
    Q_OBJECT
public:
    // `getSensorBytes` is the print monitor's sensor request; without one
    // the first tick reports the failure.
    explicit TAdjustDialog(std::function<int(SensorBytes&)> getSensorBytes, QWidget* owner = nullptr);
    ~TAdjustDialog() override;

    // The serial devices and the probe that keeps a port only when it can
    // be opened now; tests point them elsewhere.
    std::function<std::vector<std::filesystem::path>()> ListPorts;
    std::function<bool(const std::filesystem::path&)> ProbePort;
    // Where the memory figures come from.
    std::filesystem::path MeminfoPath = "/proc/meminfo";

    QTabWidget* Page;
    QWidget* SensorPage;
    QLabel* MahineImg;
    // SHead, SRibbon, SWork, SSensor, SMPitch, SWinder, SWorkOut, SBtn1-SBtn4.
    std::array<QLineEdit*, kSensorFields> Sensors{};
    std::array<QLabel*, kSensorFields> SensorLabels{};
    QPushButton* CBtn2;
    QWidget* WinStatePage;
    QListWidget* PortList;
    QLabel* LblCPUType;
    QProgressBar* PgsLoad;
    QProgressBar* PgsPhysical;
    QLabel* LblPhysical;
    QProgressBar* PgsVirtual;
    QLabel* LblVirtual;
    QProgressBar* PgsPageFile;
    QLabel* LblPageFile;
    QLabel* LblOSType;
    QLabel* LblScreen;
    QPushButton* Button1;
    QTimer* Timer;

    void ListSerialPorts();
    void ReadSensors(const SensorBytes& sensors);
    bool RefreshEnded() const { return refresh_.Ended(); }

public slots:
    void TimerTimer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    SensorRefresh refresh_;
    bool shown_ = false;
    // The port list's width with no row longer than a short device's.
    int minimumPortListWidth_ = 0;
};

} // namespace rk
