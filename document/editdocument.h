#pragma once
// One open data set without its window: the work properties, the chain of
// poles and the auxiliary poles that stand for margins, the information
// area and a custom layout's template.
//
// The editor window shows a document and follows it through DocumentView;
// file readers, the plug-in host and the printer thread use the document
// directly, so a document can be filled and printed with no window at all.
#include "document/kdat.h"
#include "document/printjobparams.h"
#include "document/settings.h"

#include <array>
#include <memory>
#include <string>

namespace rk {

// Work types.
enum WorkTypeCode : std::uint8_t {
    wtTube = 0,
    wtPlate = 1,
    wtGridLabel = 2,
    wtLongLabelEdge = 3,
    wtLongLabelCentre = 4,
};

// The height of a pole across the work, in dots, for a work width in mm:
// 8 dots to the millimetre, truncated, and for a tube 1.5 times that
// (truncated again), as the printable height of a tube is 1.5 times its
// diameter. New documents, the work property change and the custom
// layout's template all size their poles by it.
int PoleHeightDots(std::uint8_t workType, double width);

// Rows of the data-list grid that are selected, 1-based; row k shows pole k.
// The pole commands and the property operations act on them.
struct RowRange {
    int Top = 1;
    int Bottom = 1;
    int Count() const { return Bottom - Top + 1; }
};

constexpr TColor kPoleSelectedColor = 0xFFFFFF;
constexpr TColor kPoleColor = 0xC0C0C0;

// The window side of a document. Every call has an empty default, so a
// document without a window needs no view at all.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    // The work type changed: titles, grid columns, quantity box, tool buttons,
    // the property panel.
    virtual void WorkTypeChanged() {}
    // The pole count changed (the main window's LastNo and NowNo range).
    virtual void PoleCountChanged(int /*count*/) {}
    // A pole is about to become current while CurrentPole is still the old
    // one: the window takes the focus off the input boxes here, so that a
    // box left with a typed text commits it to the pole it was typed for.
    virtual void PoleSelecting(KDat* /*pole*/) {}
    // A pole became current; number is its 1-based place in the chain.
    virtual void PoleSelected(KDat* /*pole*/, int /*number*/) {}
    // The grid's row count changed.
    virtual void GridRowsChanged(int /*rows*/) {}
    // An append was refused because the document is full.
    virtual void AppendRefused() {}
    // The input boxes are labelled for lines (0) or for custom data areas (1).
    virtual void LineLabelsChanged(int /*mode*/) {}
    // What the preview shows changed; the idle handler redraws it once.
    virtual void PreviewChanged() {}
};

// The operator's message (UTF-8) when the poles asked for do not fit in
// a document's capacity.
inline constexpr const char* kTooManyPoles = "データが多すぎます";

class EditDocument {
public:
    // A new empty tube document. The capacity is the EditMax setting, the
    // glyph sets are given to every pole it makes.
    EditDocument(const Settings& settings, const Glyphset* glyphsets, DocumentView* view = nullptr);
    // Destroys every pole of the chain (a group pole its members), the
    // template and the auxiliary poles.
    ~EditDocument();
    EditDocument(const EditDocument&) = delete;
    EditDocument& operator=(const EditDocument&) = delete;

    void SetView(DocumentView* view) { view_ = view; }
    const Settings& AppSettings() const { return settings_; }
    const Glyphset* Glyphsets() const { return glyphsets_; }

    // Work properties.
    std::uint8_t WorkType = wtTube;
    double WorkWidth = 0; // mm
    double WorkPitch = 0; // mm
    int PoleCount = 0;
    int PoleCapacity = 0;
    KDat* HeadPole = nullptr;
    KDat* CurrentPole = nullptr;
    std::uint8_t Modified = 0;
    std::uint8_t ElasticPitch = 0;
    int DotPrint = 0;
    std::uint8_t DefaultCharGap = 2;
    std::uint8_t DefaultLineGap = 2;
    double FrontSpace = 0; // mm
    double BackSpace = 0;  // mm
    double InfoSize = 0;   // mm; 0 = no information area
    KDat* FrontMarginPole = nullptr;
    KDat* BackMarginPole = nullptr;
    KDat* InfoPole = nullptr;
    int DefaultLines = 1;
    int SecondLines = 0;
    int SecondFontHeight = 0;
    std::uint8_t CustomLayout = 0;
    int CustomAreaCount = 0;
    KDat* CustomTemplate = nullptr;
    std::array<TRect, 6> CustomAreaRects{};
    std::array<int, 6> CustomAreaFontHeights{};
    std::array<std::string, 6> CustomAreaFontNames; // CP932
    int Zoom = 1;
    PrintJobParams PrintJob;
    std::string Caption; // CP932: the window caption, the file's path or the new data's name

    // The input boxes' labels: 0 lines, 1 custom data areas.
    int LineLabelMode = 0;
    // Rows of the data-list grid: 1 + PoleCapacity - the extra members of groups.
    int GridRows = 0;
    // The grid's selected rows; selecting a pole makes them that pole's row.
    RowRange SelectedRows;

    // Preview geometry, kept up to date by the window: the paint box, the
    // panel around it and the strip's scroll bar.
    int PreviewWidth = 0;
    int PreviewHeight = 0;
    int PanelWidth = 0;
    bool PreviewEnabled = true;
    int ScrollPos = 0;
    int ScrollMax = 0;

    void SetWorkType(std::uint8_t type);
    void SetPoleCount(int n);
    KDat* NewPole();
    KDat* AppendPole(bool relayout, KDat* last = nullptr);
    KDat* AppendLastPole(bool relayout) { return AppendPole(relayout, nullptr); }
    void SelectPole(KDat* pole);
    void JumpToPole(int n);
    void SelectPreviousPole();
    void SelectNextPole();
    // Lays the chain out on the strip; while a file loads (see LoadingLayout)
    // it only notes that a layout is due.
    void EditPnlResize();
    void LayoutPoles(int x, int y);
    void SetupMarginPoles();
    void RelayoutPole(KDat* pole);
    void SetLineLabels(int mode);
    static bool PoleHasText(const KDat* pole);
    KDat* PoleAt(int x, int y) const;
    void ScrollToPole(KDat* pole, int centre);

    // Grid rows after a group of `members` poles was built (fewer rows) or
    // taken apart (more rows).
    void GroupBuilt(int members);
    void GroupDissolved(int members);

    // The 1-based place of a pole in the chain, 0 when it is not there.
    int PoleNumber(const KDat* pole) const;
    KDat* PoleByNumber(int n) const;
    // The end of the chain. The document remembers it from the last append or
    // look-up, so that a reader appending thousands of poles does not walk the
    // chain each time; code that relinks poles itself calls ChainChanged (the
    // pole count and the group calls do so already).
    KDat* LastPole() const;
    void ChainChanged() { ++chainStamp_; }
    // Poles as the capacity counts them: a group pole counts each member, so
    // every pole keeps its grid row. Kept as a count: GroupBuilt and
    // GroupDissolved add and take away the extra members.
    int LeafCount() const { return PoleCount + extraMembers_; }
    // The document's section of the settings (both long labels share one).
    const WorkTypeSettings& WorkSettings() const { return settings_.ForWorkType(WorkType); }
    // Tells the view that the preview shows something else now (the main
    // window's PreviewDirty); editor operations outside the document use it too.
    void MarkPreviewDirty();

private:
    friend class LoadingLayout;
    const Settings& settings_;
    const Glyphset* glyphsets_;
    DocumentView* view_;
    // Loads under way (LoadingLayout) and whether one of them asked for a
    // layout of the chain.
    int loading_ = 0;
    bool layoutDue_ = false;
    // Members of group poles beyond the first, over the whole chain.
    int extraMembers_ = 0;
    // The remembered end of the chain; it counts only while the chain has
    // not changed since (same stamp, same head) and nothing follows it.
    unsigned chainStamp_ = 0;
    mutable unsigned tailStamp_ = ~0u;
    mutable KDat* tail_ = nullptr;
    mutable const KDat* tailHead_ = nullptr;
    void RememberTail(KDat* tail) const;
};

// While a file loads into a document, each pole's fit and append would lay
// out the whole chain again, which makes a load grow with the square of its
// poles. For as long as this lives the document only notes that a layout is
// due, and lays the chain out once when the last one goes: the strip ends
// up as it would have been after the last of those layouts.
class LoadingLayout {
public:
    explicit LoadingLayout(EditDocument& doc) : doc_(doc) { ++doc_.loading_; }
    ~LoadingLayout();
    LoadingLayout(const LoadingLayout&) = delete;
    LoadingLayout& operator=(const LoadingLayout&) = delete;

private:
    EditDocument& doc_;
};

} // namespace rk
