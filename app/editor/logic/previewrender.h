#pragma once
// The print image without its window: the strip of poles drawn as they will
// be printed, the millimetre rulers beside it, and the arithmetic of picking
// poles with a band and of scrolling while the band is dragged past an edge.
#include "app/editor/logic/picturetool.h"
#include "document/editdocument.h"

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace rk {

// Colours of the page (0x00BBGGRR).
constexpr TColor kEditPanelColor = 0xA0FFFF; // the strip's ground
constexpr TColor kScaleColor = 0x00FFFF;     // the rulers
constexpr TColor kPoleFrameColor = 0xFFFF00; // combined with AND onto the pole's edge

// Where the picture stands in the paint box, and its height without poles.
constexpr int kPreviewLeft = 2;
constexpr int kEmptyPreviewHeight = 96;
// Room under the poles for their quantities.
constexpr int kQuantityRoom = 15;

struct PreviewPicture {
    // PreviewWidth wide, the first pole's height + kQuantityRoom high. Null
    // when the paint box has no width; Width and Height still say the size.
    QImage Image;
    int Left = kPreviewLeft;
    int Top = 0; // centred in the paint box
    int Width = 0;
    int Height = 0;
    // The poles of the chain that were drawn, in order.
    std::vector<const KDat*> Drawn;
};

// Draws the strip from the document's scroll position across the paint box
// (PreviewWidth, PreviewHeight; poles are drawn while they start within
// PanelWidth). Only the poles that intersect the view are drawn, each into
// one bitmap that is lent to every pole in turn.
class PreviewRenderer {
public:
    PreviewPicture Render(EditDocument& doc);

private:
    TBitmap poleBitmap_;
    TBitmap templateBitmap_;
};

PreviewPicture RenderPreview(EditDocument& doc);

// One tick of a ruler: a line across it from From up to, not including, To,
// at Pos along it.
struct RulerTick {
    int Pos = 0;
    int From = 0;
    int To = 0;
    friend bool operator==(const RulerTick&, const RulerTick&) = default;
};

// Pixels per millimetre of a ruler. The width ruler of a tube counts
// millimetres of diameter, which a tube pole shows one and a half times.
int RulerStep(const EditDocument& doc, bool widthRuler);
// A tick every `step` pixels below `length`; every fifth millimetre is long.
std::vector<RulerTick> RulerTicks(int length, int step);

// Band selection with the mouse, in paint-box coordinates.
struct PreviewBand {
    bool Dragging = false;
    TPoint BandAnchor;
    TRect BandRect; // normalised: Left <= Right, Top <= Bottom
    bool ScrollLeft = false;
    // The automatic scroll (ScrollTimer) is due.
    bool TimerRunning = false;
};

enum class PreviewButton { Left, Right, Other };

struct PreviewMouseDown {
    KDat* Hit = nullptr; // the pole under the pointer
    bool Popup = false;  // the pop-up menu is due at the pointer
    bool BandStarted = false;
};

// A press: the left button selects the pole under the pointer and starts a
// band; the right one on a pole selects it unless it is already selected and
// asks for the pop-up menu.
PreviewMouseDown EditPnlMouseDown(EditDocument& doc, PreviewBand& band, PreviewButton button, int x, int y);
// A move while dragging: the band follows the pointer, and the automatic
// scroll runs while the pointer is beyond an edge the strip can still move to.
// True when the band changed.
bool EditPnlMouseMove(EditDocument& doc, PreviewBand& band, int x, int y);
// One tick of the automatic scroll: at most 20 pixels, the band's anchor kept
// on the strip. Returns the distance scrolled.
int ScrollTimerTimer(EditDocument& doc, PreviewBand& band);
// The release: the poles the band covers become the selection (the first one
// current, all white, the grid's selected rows theirs). Returns how many were
// selected; 0 when the band covered none or missed the poles' row.
int EditPnlMouseUp(EditDocument& doc, PreviewBand& band, int x, int y);

// The drawing tool 図形: a picture from a BMP file is put on the current
// pole, black and white at 8 bits per pixel, and the pole goes back to
// selecting. Nothing happens on an empty chain.
PictureResult AddPolePicture(EditDocument& doc, const std::filesystem::path& path);

} // namespace rk
