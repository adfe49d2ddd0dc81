#pragma once
// Sets the font and character size of one text line of a pole, or of the
// whole pole together with its character and line gaps. A sample "ABC123"
// shows the choice as it is made.
#include "app/properties/logic/fontchoice.h"

#include <QDialog>

#include <string>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace rk {

class TFontSizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFontSizeDialog(QWidget* owner = nullptr);
    ~TFontSizeDialog() override;

    // The glyph sets whose names are bitmap families; without a list every
    // font is an ordinary one.
    const Glyphset* Glyphsets = nullptr;

    // Fills the dialog from line `line` of `pole` (0 the whole pole, 1-3,
    // 49-51 for 'a'-'c'); a line the pole lacks is added empty, and taken
    // back again unless OK closes the dialog (an empty second-paragraph line
    // would still lay the pole out as two paragraphs). The caller shows it
    // through the prompts.
    void LoadLineFont(KDat* pole, int line);

    void UpdateFontSample();
    void ApplyFontChoice(talk& item) const;
    // Nine entries, or three (S, M, L) for a glyph family.
    void SwitchSizeList(bool glyph);
    // The choice the controls show.
    FontChoice Choice() const;

    KDat* TargetPole = nullptr;
    int TargetLine = 0;
    talk* SampleItem = nullptr;

    QComboBox* FNameEdit;
    QComboBox* FSizeEdit;
    QWidget* DotPnl;
    QSpinBox* FontSplit;
    QSpinBox* LineSplit;
    TRectObj* RectObj;  // owned by the sample's widget in SamplePnl
    QWidget* SamplePnl; // shows RectObj
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

public slots:
    void OKBtnClick();
    void done(int result) override; // FormClose

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FNameEditChange();
    void FSizeEditChange();
    void FontSplitChange();
    // Enter and Esc walk the fields; false for any other key.
    bool FormKeyPress(QObject* control, int key);

    // The name of the line as it was loaded: it stays when the list lacks it.
    std::string loadedName_;
    // A line item the dialog added for one line; Cancel takes it back.
    talk* addedLine_ = nullptr;
};

} // namespace rk
