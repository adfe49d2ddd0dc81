#pragma once
// The new-data wizard: the work type and its size, the default font and
// character size, the line counts, the dividing line or cut, the print
// direction and the elastic pitch, a nameplate's margins and information
// area, and a custom layout. The same form, with NewData cleared, is the
// work-property dialog of an open document. It only collects and checks
// values; New and the work property change read them after OK.
#include "app/newdata/logic/newdocument.h"
#include "app/newdata/logic/wizardrules.h"
#include "document/settings.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace rk {

class TFloatEdit;
class TSecGrpDialog;
class TWSelForm;
class TCustomLayoutPage;

class TNewEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewEditForm(const Settings& settings, QWidget* owner = nullptr);
    ~TNewEditForm() override;

    std::uint8_t NewData = 1;
    std::uint8_t GroupsPresent = 0;
    int SecondLines = 0;
    int SecondFontHeight = 26;
    const Glyphset* Glyphsets = nullptr;
    int ChosenFontIndex = -1;
    int ChosenSizeIndex = 0;
    double ChosenWidth = 0;
    double ChosenPitch = 0;
    std::uint8_t FontChanged = 0;
    std::uint8_t LinesChanged = 0;
    std::uint8_t DividingChanged = 0;
    std::uint8_t DirectionChanged = 0;

    // The font names the list offers (the main window's list), sorted.
    void SetFontNames(const QStringList& names);

    // Results.
    int SelectedWorkType() const;
    int SelectedLines() const;
    int SelectedDividingLine() const;
    int DividingChoice() const; // 0-6 as the buttons, 6 the cut
    int SelectedFontHeight() const;
    bool IsGlyphFont(const std::string& name) const;
    void SetWorkTypeIndex(int workType);
    // Everything a caller reads after OK, in one set.
    WizardResult Result() const;
    // Where values to fill the form come from.
    enum class ValueSource {
        Document,       // the work property change: the nameplate page only
                        // for a nameplate, the custom box as the document has it
        RegisteredSize, // a registered size: every field, the custom box kept
    };
    // Fills the form: the work type first (with its change), then the rest;
    // a dividing choice the work type does not allow becomes the one it does.
    void LoadValues(const WizardResult& values, ValueSource source = ValueSource::Document);

    void WorkEditChange();
    void RebuildSizeList();
    bool FitCheck();
    void OKBtnClick();
    void ListSelBtnClick();
    void Button1Click();
    void ZentyouBtnClick();
    void CBoxCustomClick();

    // The character-size help (kHelpTopicSizes of platform/help.h).
    std::function<void(int topic)> HelpRequested;
    // HelpRequested through `help`, with the wizard as the owner of the
    // window it opens.
    void HelpThrough(std::function<void(int topic, QWidget* owner)> help);

    QTabWidget* PageCtl;
    QWidget* SizeSheet;
    QWidget* PSheet;
    QWidget* CustomSheet;
    QLabel* Msg1;
    QComboBox* WorkEdit;
    QLabel* WorkPaint;
    TFloatEdit* HabaEdit;
    QLabel* HabaLbl;
    TFloatEdit* PitchEdit;
    QPushButton* ListSelBtn;
    QPushButton* ZentyouBtn;
    QComboBox* FontName;
    QComboBox* FontSize;
    QPushButton* FListBtn;
    std::array<QRadioButton*, 7> KBoundBtn{};
    QButtonGroup* KBoundGroup;
    QWidget* LineNoGrp;
    std::array<QRadioButton*, 3> LineNoBtn{};
    QButtonGroup* LineNoGroup;
    QPushButton* Button1;
    QWidget* Angle;
    QRadioButton* AngleBtn1;
    QRadioButton* AngleBtn2;
    QCheckBox* ChkPitchChg;
    TFloatEdit* FSpace;
    TFloatEdit* BSpace;
    TFloatEdit* InfoSize;
    QComboBox* InfoFSize;
    QLineEdit* InfoEdit;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QCheckBox* CBoxCustom;
    QWidget* CustomPnl;
    TWSelForm* WSelForm;
    TSecGrpDialog* SecGrpDialog;
    TCustomLayoutPage* CustomPage = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void SelectFont(const std::string& name);
    void SetSizeIndex(int index);
    void Guidance(QWidget* now);
    // Enter and Esc walk the fields; true when the key was taken.
    bool FormKeyPress(QWidget* focus, int key);
    QWidget* CheckedDividing() const;
    QWidget* CheckedLines() const;
    QWidget* CheckedAngle() const;
    void SetRange(TFloatEdit* edit, int major, int decimals, double min, double max, double value);

    const Settings& settings_;
};

} // namespace rk
