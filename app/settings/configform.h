#pragma once
// The settings dialog "環境設定": the serial link and head position, the
// warning and display options, each work type's defaults for new data, the
// feed corrections and the import plug-ins' own options. It edits copies:
// LoadFrom fills the controls from the settings, StoreTo copies them back
// after OK, and nothing is stored on Cancel.
#include "document/glyphset.h"
#include "document/pluginapi.h"
#include "document/settings.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace rk {

class TFloatEdit;

class TConfigForm : public QDialog {
    Q_OBJECT
public:
    // `fontNames` is the screen font list the main window prepared; the
    // boxes sort it themselves.
    TConfigForm(const QStringList& fontNames, const Glyphset* glyphsets, QWidget* owner = nullptr);
    ~TConfigForm() override;

    // The import plug-ins (the main window's list), set before showing.
    const ImportInfo* PluginHead = nullptr;
    // Runs a plug-in's own settings; by default its ShowReadOptions export,
    // skipped silently when the plug-in has none.
    std::function<void(const ImportInfo&)> ShowReadOptions;

    // Every control from the settings (FormShow's work apart from the
    // plug-in list).
    void LoadFrom(const Settings& settings);
    // The controls into the settings, as the settings command copies them
    // back after OK. A box that shows no value keeps the stored one.
    void StoreTo(Settings& settings) const;
    // Fills PluginList with the plug-ins' descriptions, in list order.
    void LoadPlugins();

    // The controls of one work-type page; the plate page has no 「・」 group
    // and no elastic box, the grid-label page no elastic box.
    struct WorkPage {
        QWidget* Page = nullptr;
        TFloatEdit* DefWidth = nullptr;
        TFloatEdit* DefPitch = nullptr;
        TFloatEdit* FSpace = nullptr; // plates
        TFloatEdit* BSpace = nullptr; // plates
        std::array<QRadioButton*, 3> DotBtn{};
        QSpinBox* FontSplit = nullptr;
        QSpinBox* LineSplit = nullptr;
        std::array<QRadioButton*, 3> PositionBtn{};
        std::array<QRadioButton*, 2> BetweenBtn{};
        QComboBox* FontName = nullptr;
        QComboBox* FSize = nullptr;
        QCheckBox* Sequential = nullptr; // tubes: ChkSequential
        QCheckBox* Elastic = nullptr;    // tubes, long labels
        QCheckBox* Loop = nullptr;       // all but plates
        QCheckBox* Cut = nullptr;        // plates: ChkPCut
    };

    QTabWidget* PageCtl;
    QWidget* SystemPage;
    QComboBox* CommPort;
    QComboBox* CommBaud;
    QSlider* HeadPosition;
    QCheckBox* ChkBuzzer;
    QCheckBox* ChkEndBuzzer;
    QCheckBox* ChkHint;
    QCheckBox* ChkPreviewOpen;
    QCheckBox* ChkQuant;
    QCheckBox* ChkInputOver;
    std::array<WorkPage, kWorkSectionCount> Pages; // Tube, Plate, MLabel, LLabel
    QCheckBox* ChkSequential;
    QWidget* OtherPage;
    std::array<TFloatEdit*, 6> TikRev{}; // TikRev2_3 .. TikRev7_8
    QListWidget* PluginList;
    QPushButton* RkiCfgBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* DefaultBtn;

    // The size box of a page (0-3) after its font became a glyph family or
    // an ordinary one.
    void ConfigRebuildSizeList(int page, bool glyph);
    bool ConfigIsGlyphFont(const std::string& name) const;

public slots:
    void OkBtnClick();
    void DefaultBtnClick();
    void PluginListClick();
    void RkiCfgBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildSystemPage();
    void BuildWorkPage(int section);
    void BuildOtherPage();
    void FontNameChange(int page);
    // Selects `name` in a font box; a name the list lacks is added, so that
    // a font not installed here is shown and stored again unchanged.
    void SelectFont(QComboBox* box, const std::string& name);
    // Enter and Esc walk the page's fields; false for other keys.
    bool FormKeyPress(QObject* control, int key);
    void FocusField(int page, int field, int step);

    QStringList fontNames_;
    const Glyphset* glyphsets_;
    // The keyboard walk of each page: a field is one control, or the
    // buttons of a radio group.
    std::array<std::vector<std::vector<QWidget*>>, 6> walk_;
};

} // namespace rk
