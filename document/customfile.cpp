// Reading and writing the custom layout file.
#include "customfile.h"

#include "document/nativefile.h"
#include "platform/filereplace.h"

#include <algorithm>

namespace rk {

namespace {

// Any writer gives at most 100 (a width such as 12.996 mm rounds up to it).
constexpr std::uint8_t kMaxHundredths = 100;

void PutMeasure(ByteWriter& out, double mm) {
    const MeasureBytes m = EncodeMeasure(mm);
    out.U8(m.whole);
    out.U8(m.hundredths);
}

} // namespace

void WriteCustomFileHeader(ByteWriter& out, const CustomFileHeader& header) {
    out.U8(header.WorkType);
    // Rounded like the native file's measures: a plain truncation would turn
    // 12.3 mm into 12.29 mm on every save.
    PutMeasure(out, header.Width);
    PutMeasure(out, header.Pitch);
    out.U8(header.Boundary);
    out.U8(unsigned(std::clamp(header.AreaCount, 1, kCustomAreaMax) - 1));
    out.U8(0);
}

std::string CustomFileBytes(const CustomFileHeader& header, const KDat& layout) {
    ByteWriter out;
    WriteCustomFileHeader(out, header);
    WritePoleRecord(out, layout);
    for (const talk* t = layout.GetLastTalk(); t; t = t->Prev)
        WriteItemRecord(out, *t);
    return out.Take();
}

int WriteCustomFile(const std::filesystem::path& path, const CustomFileHeader& header, const KDat& layout,
                    int* error) {
    return ReplaceFileContents(path, CustomFileBytes(header, layout), {}, error) == ReplaceResult::Ok ? 0
                                                                                                      : -1;
}

bool ReadCustomFileHeader(ByteReader& in, CustomFileHeader& header) {
    std::uint8_t b[kCustomFileHeaderSize];
    if (!in.Read(b, sizeof b)) return false;
    if (b[0] > wtLongLabelCentre || b[6] >= kCustomAreaMax) return false;
    if (b[2] > kMaxHundredths || b[4] > kMaxHundredths) return false;
    header.WorkType = b[0];
    header.Width = DecodeMeasure(b[1], b[2]);
    header.Pitch = DecodeMeasure(b[3], b[4]);
    header.Boundary = b[5];
    header.AreaCount = b[6] + 1;
    return true;
}

bool ReadCustomLayout(ByteReader& in, KDat& layout) {
    if (in.Next() != kPoleMarker) return false;
    while (talk* t = layout.GetLastTalk())
        layout.Del(t);
    // The record makes the pole's own decorations; the file's items go on top.
    if (!ReadPoleRecord(in, layout)) return false;
    layout.MemberCount = 0;
    const int next = ReadItems(in, layout, false);
    // An item cut short, or bytes after the items: not a file the wizard wrote.
    return next == kEndOfData && !in.Cut() && !in.Failed();
}

bool ReadCustomFile(ByteReader& in, EditDocument& doc) {
    CustomFileHeader header;
    if (!ReadCustomFileHeader(in, header)) return false;
    doc.SetWorkType(header.WorkType);
    doc.WorkWidth = header.Width;
    doc.WorkPitch = header.Pitch;

    KDat* first = doc.AppendLastPole(true);
    if (!first) return false;
    const std::uint8_t boundary = header.Boundary;
    first->SetDividingLine(boundary >= dlSolid && boundary <= dlBothEnds ? boundary : std::uint8_t(dlNone));
    first->Cut = boundary >= kCustomBoundaryCut ? 1 : 0;

    // Up to three areas are the first paragraph's lines, the rest the second's.
    const int count = header.AreaCount;
    doc.CustomAreaCount = count;
    doc.DefaultLines = std::min(count, 3);
    first->Lines = doc.DefaultLines;
    doc.SecondLines = count - doc.DefaultLines;
    doc.CustomLayout = 1;
    doc.SetLineLabels(1);

    KDat& tmpl = *doc.CustomTemplate;
    if (!ReadCustomLayout(in, tmpl)) return false;
    // The template covers the pole; its size in the file is the wizard's canvas.
    tmpl.Visible = true;
    tmpl.SetZoomScale(1);
    tmpl.Height = first->Height;
    tmpl.Width = first->Width;
    tmpl.NotActive();
    // The decorations were made for the canvas's size.
    RegenerateDecorations(tmpl);

    for (int i = 0; i < kCustomAreaMax; ++i) {
        const talk* area = tmpl.FindItemByTag(i + 1);
        // The areas in use must be there; the others may be left empty.
        if (!area) {
            if (i < count) return false;
            continue;
        }
        doc.CustomAreaRects[std::size_t(i)] = area->Rect;
        doc.CustomAreaFontHeights[std::size_t(i)] = area->Font->Height;
        doc.CustomAreaFontNames[std::size_t(i)] = area->Font->Name;
    }

    doc.ElasticPitch = 0;
    doc.SetupMarginPoles();
    doc.EditPnlResize();
    doc.SelectPole(first);
    return true;
}

bool ReadCustomFile(std::FILE* file, EditDocument& doc, ReadProgress* /*progress*/) {
    if (!file) return false;
    ByteReader in(file);
    return ReadCustomFile(in, doc);
}

} // namespace rk
