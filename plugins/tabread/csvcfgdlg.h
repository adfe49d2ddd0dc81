#pragma once
// The CSV import's options dialog: the import dialog's initial work type,
// the dividing line of the imported poles and whether rows without text are
// dropped. It reads tabread.ini and the host's per-work-type defaults when it
// is made; OK writes tabread.ini, Cancel leaves the file alone, and the
// controls keep what the operator chose for as long as the dialog lives.
#include "csvoptions.h"

#include <QDialog>

#include <array>
#include <filesystem>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace rk {

class TCsvCfgDlg : public QDialog {
    Q_OBJECT
public:
    // The files default to those beside the host program.
    explicit TCsvCfgDlg(QWidget* owner = nullptr, std::filesystem::path optionsFile = CsvOptionsPath(),
                        const std::filesystem::path& hostIni = HostSettingsPath());

    QComboBox* WorkSel;
    QComboBox* LineSel;
    QCheckBox* SpaceDel;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    // Tube, Plate, MLabel, LLabel, as read from the host's settings.
    std::array<CsvWorkDefaults, kCsvWorkTypes> WorkDefaults;

    // The options as the controls show them now.
    CsvOptions Options() const;
    const std::filesystem::path& OptionsFile() const { return optionsFile_; }

public slots:
    void OkBtnClick();

private:
    void FormCreate(const std::filesystem::path& hostIni);

    std::filesystem::path optionsFile_;
};

} // namespace rk
