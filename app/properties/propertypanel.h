#pragma once
// The main window's property panel (DataPnl): the work properties of the
// active editor's document and the properties of its selected poles. It
// shows what the editor's document holds and hands the operator's choices
// to the editor's property operations.
#include "app/properties/logic/panelchoice.h"
#include "app/properties/logic/propertyops.h"
#include "document/editdocument.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace rk {

class TFloatEdit;

// What the panel needs of the active editor.
class PropertyTarget {
public:
    virtual ~PropertyTarget() = default;
    virtual EditDocument& Document() = 0;
    // A disabled editor (its print job is queued) ignores the panel.
    virtual bool Enabled() const = 0;
    // Done after an operation changed the document: grid, preview, Modified.
    virtual void PropertiesApplied() = 0;
    // The editor's first input box, when it is visible and enabled.
    virtual bool FocusFirstInputBox() = 0;
};

class TPropertyPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPropertyPanel(QWidget* parent = nullptr);

    // The glyph sets whose names are bitmap fonts.
    void SetGlyphsets(const Glyphset* glyphsets);
    // The active editor, or null (the panel hides). The panel keeps the
    // editor until the next call: an editor that closes calls it first.
    void RefreshPropertyPanel(PropertyTarget* editor);
    // The editor selected a pole: the pole page follows it.
    void ShowPole(const KDat* pole, int number);
    // The pole count changed: LastNo and NowNo's maximum.
    void ShowPoleCount(int count);
    // The document's input boxes are labelled for lines (0) or for custom
    // data areas (1); custom areas keep their own fonts and lines, so the
    // font, size, line, split-line and direction boxes are off.
    void SetLineLabels(int mode);

    // The font box's names. The panel starts with FontListFrom(the installed
    // families); the main window may hand in the program's own list.
    void SetFontNames(const QStringList& names);
    // Installed families without the vertical "@" faces and without names
    // CP932 cannot hold, then the two glyph families, last.
    static QStringList FontListFrom(const QStringList& families);

    // Nine size entries for a system font, three (S, M, L) for a glyph
    // family; the selected entry follows the switch.
    void SetFontSizeList(bool glyph);
    // The name of a glyph set (exact, case-sensitive).
    bool IsGlyphFontName(const std::string& name) const;

    PropertyTarget* Target() const { return target_; }
    // What the boxes show for the current pole; the font name is empty when
    // CP932 cannot hold it.
    PanelChoice Choice() const;

    // 初期設定の変更, after the operator confirmed the question: the
    // work-property wizard (a later step plugs it in; it sets Modified on OK).
    // Then the panel shows the document afresh, selects the current pole
    // again and the editor repaints.
    std::function<void(PropertyTarget&)> WorkPropertyRequested;
    // Asked before the question: true when the editor's document may not
    // change now (the owner has told the operator why).
    std::function<bool(PropertyTarget&)> WorkPropertyRefused;
    // 初期設定の変更: the question, then WorkPropertyRequested.
    void WorkPropertyBtnClick();

    QTabWidget* PropertyPage = nullptr;
    QLineEdit* WorkEdit = nullptr;
    TFloatEdit* HabaEdit = nullptr;
    QLabel* HabaLbl = nullptr;
    TFloatEdit* PitchView = nullptr;
    QLineEdit* LastNo = nullptr;
    QPushButton* WorkPropertyBtn = nullptr;
    QComboBox* P_FontName = nullptr;
    QComboBox* P_FontSize = nullptr;
    QComboBox* P_DataLine = nullptr;
    QComboBox* P_SplitLine = nullptr;
    QComboBox* P_Angle = nullptr;
    QComboBox* P_Position = nullptr;
    QComboBox* P_DividingLine = nullptr;
    QSpinBox* NowNo = nullptr;
    TFloatEdit* PitchEdit = nullptr;
    QSpinBox* P_CharGup = nullptr;
    QSpinBox* P_LineGup = nullptr;
    QWidget* HojyoSheet = nullptr; // quick input and symbols: a later step

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The operator's choices.
    void P_FontNameChange();
    void P_FontSizeChange();
    void P_DataLineChange();
    void P_SplitLineChange();
    void P_AngleChange();
    void P_PositionChange();
    void P_DividingLineChange();
    void PitchEditKeyPress(QChar& key);
    void PitchEditExit();
    void PitchViewKeyPress(QChar& key);
    void NowNoChange(int value);

    // The active editor, when it takes changes (a queued print job disables it).
    PropertyTarget* EnabledTarget() const;
    const Glyphset* Glyphsets() const;
    // Runs an operation on an enabled editor with a current pole; a refusal
    // is shown and the boxes put back, anything else is shown by the editor.
    void RunOperation(const std::function<PropertyRefusal(EditDocument&)>& operation);
    // Applies the size entry in the selected font; no entry keeps the heights.
    void ApplySelectedSize(EditDocument& doc);
    // After a refusal the boxes show the current pole again.
    void ShowRefusal(PropertyRefusal refusal);
    void ShowCurrentPole();

    PropertyTarget* target_ = nullptr;
    const Glyphset* glyphsets_ = nullptr;
};

} // namespace rk
