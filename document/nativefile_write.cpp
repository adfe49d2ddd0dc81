// Writing the native data file.
#include "nativefile.h"

#include "platform/cp932.h"
#include "platform/filereplace.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cstring>

namespace rk {

namespace {

const char kFileId[] = "RK_DATAFILE    ";
const char kVersion[] = "RK40Win Ver2.0 ";
constexpr std::size_t kFontNameSize = 32;

void PutMeasure(ByteWriter& out, MeasureBytes m) {
    out.U8(m.whole);
    out.U8(m.hundredths);
}

void PutFixedText(ByteWriter& out, const char* text, std::size_t size) {
    const std::size_t n = std::min(std::strlen(text), size - 1);
    out.Bytes(text, n);
    out.Zeros(size - n);
}

std::uint8_t ClampByte(int v) {
    return std::uint8_t(std::clamp(v, 0, 255));
}

// The members a group pole really has, at most as many as it announces.
int MemberCountOf(const KDat& pole) {
    int n = 0;
    for (const KDat* m = pole.FirstMember; m && n < pole.MemberCount; m = m->NextPole)
        ++n;
    return n;
}

const std::string& TubeFamilyName() {
    static const std::string name = Cp932("チューブ文字");
    return name;
}

// A plain pole's record carries its tube glyph size one class up; readers
// take its true size from item '1'. A group pole's size is the record's
// own, for this reader and for the others that read these files, so it is
// stored as it is.
std::uint8_t StoredFontHeight(const KDat& pole) {
    if (MemberCountOf(pole) > 0) return pole.FontHeight;
    const talk* line1 = pole.FindItemByTag(tagLine1);
    return line1 ? StoredTubeSize(pole.FontHeight, line1->Font->Name) : pole.FontHeight;
}

// A pole's pitch as the reader takes it: a plain pole's as it is stored,
// a group's the sum of its members' so taken.
double PitchAsRead(const KDat& pole) {
    const int members = MemberCountOf(pole);
    if (members == 0) {
        const MeasureBytes stored = EncodePolePitch(pole.Pitch);
        return DecodeWritableMeasure(stored.whole, stored.hundredths);
    }
    double sum = 0;
    const KDat* m = pole.FirstMember;
    for (int i = 0; i < members; ++i, m = m->NextPole)
        sum += PitchAsRead(*m);
    return sum;
}

// Picture pixels as the file keeps them: 0 black, 255 white.
void PutPicture(ByteWriter& out, const QImage* image) {
    const bool empty = !image || image->isNull();
    const int w = empty ? 0 : image->width();
    const int h = empty ? 0 : image->height();
    out.I32(std::int32_t(std::int64_t(w) * h + 8));
    out.I32(w);
    out.I32(h);
    std::string row(std::size_t(w), '\0');
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            row[std::size_t(x)] = (image->pixel(x, y) & 0xFFFFFF) == 0 ? char(0) : char(255);
        out.Bytes(row.data(), row.size());
    }
}

} // namespace

void WriteFileHeader(ByteWriter& out, const EditDocument& doc, int page) {
    PutFixedText(out, kFileId, 16);
    PutFixedText(out, kVersion, 16);
    out.U8(doc.WorkType);
    PutMeasure(out, EncodeMeasure(doc.WorkWidth));
    PutMeasure(out, EncodeMeasure(doc.WorkPitch));
    out.Zeros(2);
    out.I16(doc.PoleCount);
    // Margins are rounded like the width, so they keep their value through
    // any number of saves.
    PutMeasure(out, EncodeMeasure(doc.FrontSpace));
    PutMeasure(out, EncodeMeasure(doc.BackSpace));
    out.U8(doc.InfoPole ? doc.InfoPole->DividingLine : 0);
    out.U8(1);
    out.U8(1);
    out.U8(1);
    out.U8(doc.ElasticPitch == 1 ? 1 : 0);
    out.U8(doc.WorkType == wtPlate && doc.InfoSize > 0 ? 1 : 0);
    out.U8(doc.CustomLayout == 1 ? 2 : page == npPreviewPage ? 1 : 0);
    out.U8(ClampByte(doc.SecondLines));
    out.U8(ClampByte(doc.SecondFontHeight));
    out.U8(ClampByte(doc.DefaultLines));
    out.U8(1);
}

void WriteCustomBlock(ByteWriter& out, const EditDocument& doc) {
    // The number of data areas. It is the first pole's lines plus the second
    // paragraph's whenever the document is whole; the count itself is what
    // the reader restores, so a pole whose lines disagree cannot shrink it
    // from one save to the next.
    const int areas = doc.CustomAreaCount > 0 ? doc.CustomAreaCount
                      : doc.HeadPole          ? doc.HeadPole->Lines + doc.SecondLines
                                              : 1;
    out.U16(unsigned(std::clamp(areas, 1, 6)));
    for (std::size_t i = 0; i < doc.CustomAreaRects.size(); ++i) {
        const TRect& r = doc.CustomAreaRects[i];
        out.I16(r.Top);
        out.I16(r.Left);
        out.I16(r.Right);
        out.I16(r.Bottom);
        out.U16(unsigned(std::clamp(doc.CustomAreaFontHeights[i], 0, 0xFFFF)));
    }
    out.Zeros(kCustomBlockSize - 2 - 6 * 10);
}

void WritePoleRecord(ByteWriter& out, const KDat& pole) {
    out.U8(kPoleMarker);
    // A group's members are stored to the hundredth; its own pitch is their
    // sum so stored, or it would read back as another one.
    PutMeasure(out, EncodePolePitch(MemberCountOf(pole) > 0 ? PitchAsRead(pole) : pole.Pitch));
    out.U16(unsigned(std::clamp(pole.Width, 0, 0xFFFF)));
    out.I16(pole.Quantity);
    out.U8(pole.Lines);
    out.U8(pole.Vertical);
    out.U8(pole.DividingLine);
    out.U8(pole.Cut);
    out.U8(pole.Position);
    out.U8(pole.SplitLines);
    out.U8(pole.CharGap);
    out.U8(pole.LineGap);
    out.U8(StoredFontHeight(pole));
    out.U16(unsigned(MemberCountOf(pole)));
    out.Zeros(6);
}

std::uint8_t StoredTubeSize(std::uint8_t size, const std::string& line1Font) {
    if (line1Font != TubeFamilyName()) return size;
    return size == 20 ? 26 : size == 26 ? 31 : size;
}

std::uint8_t TrueTubeSize(std::uint8_t stored, const std::string& line1Font) {
    if (line1Font != TubeFamilyName()) return stored;
    return stored == 26 ? 20 : stored == 31 ? 26 : stored;
}

namespace {

void PutItemRecord(ByteWriter& out, const talk& item, int fontHeight) {
    out.U8(kItemMarker);
    out.U8(item.ObjType);
    out.U16(unsigned(item.LineTag) & 0xFFFF);
    out.I16(item.Rect.Left);
    out.I16(item.Rect.Top);
    out.I16(item.Rect.Right);
    out.I16(item.Rect.Bottom);
    out.U8(item.LineStyle);
    out.U8(unsigned(item.LineWidth) & 0xFF);
    out.U8(item.Fill);
    out.Zeros(2);
    const std::string& name = item.Font->Name;
    const std::string_view face = SjisCut(std::string_view(name.c_str()), kFontNameSize - 1);
    out.Bytes(face.data(), face.size());
    out.Zeros(kFontNameSize - face.size());
    out.I16(fontHeight);
    out.U8(item.Angle);
    out.U8(item.Vertical);
    if (item.ObjType == otImage) {
        PutPicture(out, item.Image.get());
    } else {
        // The text up to its first NUL, as every reader takes it.
        const std::size_t n = std::strlen(item.Text.c_str());
        out.I32(std::int32_t(n + 1));
        out.Bytes(item.Text.data(), n);
        out.U8(0);
    }
}

} // namespace

namespace {

void TakeDrawnGlyphSize(const KDat& pole, talk& item) {
    if (const Glyphset* drawn = DrawnGlyphset(pole.Glyphsets, item.Font->Name, item.Font->Height))
        item.Font.SetHeight(drawn->CellHeight);
}

} // namespace

void TakeDrawnGlyphSizes(KDat& pole) {
    for (talk* t = pole.Head; t; t = t->Next)
        TakeDrawnGlyphSize(pole, *t);
}

void AddMissingLine1(KDat& pole) {
    if (pole.FindItemByTag(tagLine1)) return;
    talk* line1 = pole.AddPoleText("");
    line1->LineTag = tagLine1;
    TakeDrawnGlyphSize(pole, *line1);
}

void WriteItemRecord(ByteWriter& out, const talk& item) {
    PutItemRecord(out, item, item.Font->Height);
}

void WritePole(ByteWriter& out, KDat& pole, UnsizedText unsized) {
    // Made before the record, whose size follows item '1''s font as the
    // reader will see it. The document's plain poles take a fixed size from
    // item '1' when read, so one made here gives the pole its size.
    const bool adding = !pole.FindItemByTag(tagLine1);
    AddMissingLine1(pole);
    if (adding && unsized == UnsizedText::PoleSize && MemberCountOf(pole) == 0 && pole.FontHeight != 0)
        pole.FontHeight = ClampByte(pole.FindItemByTag(tagLine1)->Font->Height);
    WritePoleRecord(out, pole);
    // A text without a size of its own is drawn in the pole's size, which is
    // what the reader gives it; stored so, it reads back as it was written.
    // The size is the pole's true one: the record's may be a class up.
    for (const talk* t = pole.GetLastTalk(); t; t = t->Prev) {
        const bool unsizedText =
            unsized == UnsizedText::PoleSize && t->ObjType == otText && t->Font->Height < 0;
        PutItemRecord(out, *t, unsizedText ? int(pole.FontHeight) : t->Font->Height);
    }
    const int members = MemberCountOf(pole);
    KDat* m = pole.FirstMember;
    for (int i = 0; i < members; ++i, m = m->NextPole)
        WritePole(out, *m, unsized);
}

std::string NativeFileBytes(EditDocument& doc, int page) {
    ByteWriter out;
    WriteFileHeader(out, doc, page);
    if (doc.CustomLayout == 1) {
        WriteCustomBlock(out, doc);
        WritePole(out, *doc.CustomTemplate, UnsizedText::Kept);
    }
    if (doc.WorkType == wtPlate && doc.InfoSize > 0) {
        doc.InfoPole->Pitch = doc.InfoSize;
        WritePole(out, *doc.InfoPole, UnsizedText::Kept);
    }
    for (KDat* p = doc.HeadPole; p; p = p->NextPole)
        WritePole(out, *p);
    return out.Take();
}

int WriteDataFile(const std::filesystem::path& path, EditDocument& doc, int page) {
    return ReplaceFileContents(path, NativeFileBytes(doc, page)) == ReplaceResult::Ok ? 0 : -1;
}

} // namespace rk
