#pragma once
// The wizard's custom layout editor: a template pole edited with the mouse
// on a shape canvas, holding a background (lines, rectangles, ellipses,
// texts and pictures, tagged 10 while not being edited) and up to six data
// areas (rectangles tagged 1-6) into which a document's lines are printed.
// It saves the layout to and loads it from a custom layout file.
#include "document/kdat.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace rk {

class TRectObjView;
class TNewEditForm;

class TCustomLayoutPage : public QWidget {
    Q_OBJECT
public:
    explicit TCustomLayoutPage(TNewEditForm& wizard, QWidget* parent = nullptr);
    ~TCustomLayoutPage() override;

    std::unique_ptr<KDat> Template;
    std::array<talk*, 6> DataAreas{};
    int ViewZoom = 2;

    int AreaCount() const;
    void ResetTemplateTags();
    void BackgroundMode();
    void DataPlacementMode();
    void DataPosBtnClick(int k);
    void CstDataLinesChange();
    void DataFontChgClick(int k);
    void SetToolKind(std::uint8_t kind);
    void PictureClick();
    void PropertyClick();
    void DeleteAll();
    void ViewSizeChange(int index);
    // Sizes the template to the wizard's width and pitch (CustomSheetShow).
    void SizeTemplate(bool newDocument);
    void LoadClick();
    void SaveClick();
    // Reads a layout file into the wizard; false, changing nothing, for a
    // file that cannot be read or is not a layout, with `why` (when given)
    // saying which in the operator's words.
    bool LoadLayout(const std::filesystem::path& path, QString* why = nullptr);
    // Writes the layout file; false when it could not be written (an old
    // file is then kept, and `error`, when given, receives the errno).
    bool SaveLayout(const std::filesystem::path& path, int* error = nullptr);
    // The name a layout is saved under: its extension made ".RCX".
    static std::filesystem::path LayoutPath(std::filesystem::path chosen);
    // OK with the layout on: tags reset, zoom 1, repainted.
    void Finish();
    // Takes a document's template over (the work property change).
    void AdoptTemplate(KDat& source, int areaCount);

    QWidget* StatusPnl;
    QPushButton* SpeedLoadBtn;
    QPushButton* SpeedSizeBtn;
    QPushButton* SpeedBackImgBtn;
    QPushButton* SpeedDataPosBtn;
    QPushButton* SpeedSaveBtn;
    QStackedWidget* ToolPageCtl;
    QWidget* Page1;
    QWidget* Page2;
    QToolButton* BGSelBtn;
    QToolButton* BGTextBtn;
    QToolButton* BGLineBtn;
    QToolButton* BGRectBtn;
    QToolButton* BGEllipBtn;
    QToolButton* BGImgBtn;
    QPushButton* BGFrontToBtn;
    QPushButton* BGBackToBtn;
    QPushButton* BGDeleteBtn;
    QPushButton* BGDelAllBtn;
    QPushButton* BGLSolidBtn;
    QPushButton* BGLDotBtn;
    QPushButton* BGLDashBtn;
    QPushButton* BGLDashDotBtn;
    QPushButton* BGPropertyBtn;
    QComboBox* CstDataLines;
    std::array<QToolButton*, 6> DataPosBtn{};
    std::array<QPushButton*, 6> DataFontBtn{};
    QComboBox* ViewSize;
    QWidget* PitchScale;
    QWidget* HabaScale;
    QScrollArea* ScrollBox;
    TRectObjView* TemplateView;

private:
    void MakeAreas();
    // An empty, unframed data area at the start position.
    talk* NewArea(int tag);
    // The template's topmost item tagged `tag`, or null.
    talk* FindArea(int tag) const;
    void Repaint();
    TNewEditForm& wizard_;
    QButtonGroup* tools_;
    QButtonGroup* dataButtons_;
};

} // namespace rk
