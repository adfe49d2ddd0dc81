#pragma once
// The shape canvas: an ordered list of drawing items with selection, hit
// test, band selection, z-order, clipboard operations and a zoom factor.
//
// It is a plain object, not a widget: poles derive from it and live by the
// thousand in documents, in plug-ins and in the printer thread. A widget
// that shows a canvas hooks OnInvalidate and forwards its mouse events.
// Item coordinates are always unzoomed dots.
#include "components/ondemand.h"
#include "components/talk.h"
#include "platform/color.h"
#include "platform/failuretext.h"

#include <QImage>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;

namespace rk {

enum JobType : std::uint8_t {
    jtIdle = 0,
    jtSelected = 1,
    jtCreate = 2,
    jtMove = 3,
    jtResize = 4,
    jtGroup = 5
};

enum TRectStyle : std::uint8_t { rsClear = 0, rsRect = 1, rsRound = 2 };

// Whether a paint adds the selection's handles: the editor's view shows
// them, a picture for the printer never carries them.
enum class SelectionMarks : std::uint8_t { Drawn, Omitted };

// The off-screen bitmap the items are drawn into at zoom 1, with the font
// its canvas currently holds. While a paint runs, Painter is the painter
// open on Image, which every drawing step shares.
struct TBitmap {
    QImage Image;
    TFont CanvasFont;
    QPainter* Painter = nullptr;
};

// The in-place text edit, as the canvas sees it; a widget shows it.
struct TInEdit {
    bool Visible = false;
    std::string Text; // CP932
    TRect Bounds;     // in the parent's coordinates
    TFont Font;
    TColor Color = clWhite;
};

// Key state of a mouse message: the buttons held and the modifier keys.
enum MouseKeys : unsigned {
    mkLButton = 0x0001,
    mkRButton = 0x0002,
    mkShift = 0x0004,
    mkControl = 0x0008,
    mkMButton = 0x0010
};

// The cursor a canvas asks for. 1 to 5 are the drawing cursors of the item
// kinds line, rectangle, ellipse, text and picture.
enum CanvasCursor : std::uint8_t { crDefault = 0, crCross = 6, crDrag = 7 };

// An outline shown over the control while the mouse draws, moves or
// resizes, in unzoomed dots. Drawing the same outline a second time takes
// it away again, as XOR drawing does; the next repaint removes them all.
struct TFeedback {
    std::uint8_t Kind = otNone;
    TRect Rect;
    friend bool operator==(const TFeedback&, const TFeedback&) = default;
};

// What the mouse editing keeps from one message to the next: the bounds of
// a selected group, the ends of the drag and the outlines shown over the
// control. Only a canvas edited with the mouse has it.
struct TMouseDrag {
    TRect GroupRect;
    TPoint DragFrom;
    TPoint DragTo;
    std::vector<TFeedback> Feedback;
};

// A file that could not be read as what it should be.
class EReadError : public OperatorError {
public:
    using OperatorError::OperatorError;
};

// A picture as image items keep it: one bit per pixel, index 0 black. The
// pixels that were black become white and all others black, the mask of
// black the pictures have always been stored as.
QImage PictureMask(const QImage& picture);

class TRectObj {
public:
    // Events cost a pointer each until they are hooked.
    using Event = CompactFunction<void(TRectObj* sender)>;

    TRectObj();
    virtual ~TRectObj();
    TRectObj(const TRectObj&) = delete;
    TRectObj& operator=(const TRectObj&) = delete;

    // Control geometry and appearance. Width and Height are the zoomed size.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TColor Color = clWhite;
    int BoldSize = 400; // kept for the files; nothing reads it
    TFont Font;
    bool Visible = true;
    int Tag = 0;

    // The item list.
    talk* Head = nullptr;
    std::int32_t ObjCount = 0;
    std::int32_t SelCount = 0;
    std::uint8_t NewKind = otNone;
    std::uint8_t JobType = jtIdle;
    TRect WorkRect;
    std::uint8_t WorkKind = otNone;
    std::uint8_t Editing = 0;
    OnDemand<TInEdit> InEdit;  // made when an edit first opens
    OnDemand<TMouseDrag> Drag; // made by the first mouse editing
    std::unique_ptr<TBitmap> Offscreen;

    Event OnSelectShape;
    Event OnCreateShape;
    // Every left button press, also with editing off.
    Event OnClick;
    // Called whenever the canvas asks to be repainted.
    CompactFunction<void()> OnInvalidate;

    // Properties whose setters repaint.
    bool EditEnabled() const { return editEnabled_; }
    void SetEditEnabledFlg(bool on);
    TRectStyle Style() const { return style_; }
    void SetRectStyle(TRectStyle style);
    TColor SheipeColor() const { return sheipeColor_; }
    void SetObjColor(TColor c);
    TColor ResizePointColor() const { return resizePointColor_; }
    void SetPointColor(TColor c);
    TColor RectColor() const { return rectColor_; }
    void SetRectColor(TColor c) { rectColor_ = c; }
    bool RectOut() const { return rectOut_; }
    void SetRectOut(bool on);
    int Zoom() const { return zoom_; }
    void SetZoomScale(int z);

    void Invalidate();

    // List access.
    talk* GetFastTalk() const { return Head; }
    talk* GetLastTalk() const;
    talk* GetTopShape() const { return GetLastTalk(); }
    static talk* GetNextTalk(const talk* item) { return item->Next; }
    static talk* GetBefoTalk(const talk* item) { return item->Prev; }
    int GetObjCount() const { return ObjCount; }
    int GetActiveCount() const;
    talk* FindActtive(talk* from) const;
    talk* GetActiveShape() const { return FindActtive(Head); }

    // Creation.
    talk* New(std::uint8_t kind);
    talk* NewText(const char* text);
    // A text item at `rect`, selected as NewText selects it but not measured:
    // for a copy that brings its own rectangle, or a line that its pole's
    // layout places afterwards.
    talk* NewTextAt(const char* text, const TRect& rect);
    // A picture item from a BMP file, converted to its one-bit mask of black.
    // Throws EReadError, adding nothing, when the file cannot be read.
    talk* NewIMG(const char* path);

    // Removal, clipboard and z-order.
    void Del(talk* item);
    void Del();
    talk* SplitActive();
    talk* Cut();
    talk* Copy() const;
    void Ins(talk* chain);
    void SendToFront();
    void SendToBack();

    // Selection and properties.
    void SetAllActiveObj(bool on);
    static void SetActtiveInfo(talk* item, bool on);
    static void CopyProperty(talk* dst, const talk* src);
    void ReadProperty(talk* out) const;
    void WriteProperty(const talk* in);
    void SetLineStyle(std::uint8_t style);
    static std::uint8_t GetLineStyle(const talk* item) { return item->LineStyle; }
    void SetObjType(std::uint8_t kind);
    void NotActive();
    void JobChg(std::uint8_t state);

    talk* IsPointObj(TPoint p) const;
    int RectSelect(TRect band);

    // Painting: every item at zoom 1 into Offscreen; a widget then shows it
    // with PaintOnControl. A hidden canvas paints all the same.
    virtual void Paint();
    void Paint(SelectionMarks marks);
    virtual void DrawSelObj(talk* item, bool draw);
    void DrawSelObjPoint(bool draw);
    void DrawStr(TRect box, const char* text, int angle, bool vertical);
    void PaintOnControl(QPainter& p) const;

    // The in-place edit's events.
    void InEditPress(char& key);
    void InEditExit();

    // Mouse editing. A widget forwards its mouse messages with the control
    // coordinates and the key state (MouseKeys); the canvas works in
    // unzoomed item coordinates from there.
    void WMMouseMove(int x, int y, unsigned keys);
    void WMLButtonDown(int x, int y, unsigned keys);
    void WMLButtonUp(int x, int y, unsigned keys);
    void WMLButtonDblClk(int x, int y, unsigned keys);
    // Whether p lies on a handle of the item.
    static bool IsPoint(const talk* item, TPoint p);
    // Anchors a resize at the corner opposite the one grabbed at p.
    void SetReSizeBase(const talk* item, TPoint p);
    void DrawXORObj();
    void DrawReSizeObj();
    void ChgCsr();

    // What the mouse editing shows over the control: the outlines (in Drag)
    // and the cursor (a CanvasCursor or a drawing cursor 1 to 5).
    // MouseCaptured is set from a press to its release.
    std::uint8_t Cursor = crDefault;
    bool MouseCaptured = false;

    // Frees a chain that is not in any list (what Cut and Copy return).
    static void FreeChain(talk* chain);

protected:
    // Centres a freshly created item in the control and makes it the only
    // selected one, as the operator expects after NewText.
    void CentreAndSelect(talk* item, int w, int h);
    // Makes a freshly created item the only selected one.
    void SelectNew(talk* item);
    // Shows the in-place edit over an item with the given text.
    void OpenInEdit(const talk* item, const std::string& text);
    // Draws an outline over the control, or takes it away when it is there.
    void ToggleFeedback(std::uint8_t kind, const TRect& rect);
    TPoint ClampedPoint(int x, int y) const;

private:
    // The release that ends each kind of drag: a band selection, a new
    // item's outline, a move, a resize.
    void EndBandSelect();
    void EndCreate(TPoint p);
    void EndMove(TPoint p);
    void EndResize(TPoint p);

    bool editEnabled_ = true;
    TRectStyle style_ = rsClear;
    TColor sheipeColor_ = clBlack;
    TColor resizePointColor_ = clBlue;
    TColor rectColor_ = clBlack;
    bool rectOut_ = false;
    int zoom_ = 1;
};

// Number of items in a chain that starts at `chain`.
int ChainLength(const talk* chain);

} // namespace rk
