// Reading the native data file.
#include "nativefile.h"

#include "components/readprogress.h"
#include "platform/cp932.h"
#include "platform/logging.h"
#include "platform/regularfile.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace rk {

namespace {

constexpr std::size_t kFontNameSize = 32;
// Groups hold poles; a group inside a group is as deep as documents go.
// Anything much deeper is a damaged file, not a document.
constexpr int kMaxGroupDepth = 8;
// Pictures are at most as large as the poles that hold them.
constexpr std::int32_t kMaxPictureSide = 0xFFFF;

void ClearItems(KDat& pole) {
    while (talk* t = pole.GetLastTalk())
        pole.Del(t);
}

void DeleteItemsTagged(KDat& pole, int tag) {
    for (talk* t = pole.GetLastTalk(); t;) {
        talk* below = t->Prev;
        if (t->LineTag == tag) pole.Del(t);
        t = below;
    }
}

// Moves the top `count` items of a pole to just above `after` (to the bottom
// when `after` is null).
void MoveTopItems(KDat& pole, int count, talk* after) {
    talk* top = pole.GetLastTalk();
    if (!top || count <= 0) return;
    talk* first = top;
    for (int i = 1; i < count && first->Prev; ++i)
        first = first->Prev;
    if (first->Prev == after || !first->Prev) return; // already there
    // Unlink the run [first, top] from the tail.
    first->Prev->Next = nullptr;
    first->Prev = nullptr;
    if (after) {
        top->Next = after->Next;
        if (after->Next) after->Next->Prev = top;
        after->Next = first;
        first->Prev = after;
    } else {
        top->Next = pole.Head;
        pole.Head->Prev = top;
        pole.Head = first;
    }
}

// The file holds the items a pole generates from its attributes as well as
// the operator's own; reading them and then generating again would give two
// sets. Every item of `tag` is replaced by the one set `generate` makes, in
// the place of the lowest one read, so the file's stacking order survives.
// The fresh set keeps the font the file gave the set it replaces (fonts draw
// nothing on a line or a dot, but the pole's font the canvas hands to new
// items is not the one they were saved with).
void RegenerateInPlace(KDat& pole, int tag, const std::function<void()>& generate) {
    talk* lowest = pole.Head;
    while (lowest && lowest->LineTag != tag)
        lowest = lowest->Next;
    talk* after = lowest ? lowest->Prev : nullptr;
    const std::optional<TFont> stored = lowest ? std::optional<TFont>(*lowest->Font) : std::nullopt;
    generate();
    if (!lowest) return; // the fresh set stays on top, where it is always made
    int count = 0;
    for (talk* t = pole.GetLastTalk(); t && t->LineTag == tag; t = t->Prev) {
        t->Font = *stored;
        ++count;
    }
    MoveTopItems(pole, count, after);
}

} // namespace

void RegenerateDecorations(KDat& pole) {
    RegenerateInPlace(pole, tagDividingLine, [&] { pole.SetDividingLine(pole.DividingLine); });
    RegenerateInPlace(pole, tagSplitLine, [&] { pole.SetSplitLines(pole.SplitLines); });
}

namespace {

// Takes a pole that was appended last out of the chain again.
void DropPole(EditDocument& doc, KDat* pole) {
    if (doc.HeadPole == pole) doc.HeadPole = pole->NextPole;
    if (doc.CurrentPole == pole) doc.CurrentPole = doc.HeadPole;
    delete pole; // unlinks itself
    doc.SetPoleCount(doc.PoleCount - 1);
}

bool ReadPicture(ByteReader& in, talk& item, std::int32_t length) {
    std::uint8_t size[8];
    if (length < 8) {
        in.Skip(std::uint64_t(std::max(length, 0)));
        return false;
    }
    if (!in.Read(size, 8)) return false;
    const std::int32_t w = GetI32(size);
    const std::int32_t h = GetI32(size + 4);
    const std::uint64_t rest = std::uint64_t(length) - 8;
    if (w < 0 || h < 0 || w > kMaxPictureSide || h > kMaxPictureSide ||
        std::uint64_t(w) * std::uint64_t(h) > rest) {
        in.Skip(rest);
        return false;
    }
    if (rest > in.Remaining()) {
        in.Skip(rest);
        return false;
    }
    QImage picture;
    if (w > 0 && h > 0) {
        picture = QImage(w, h, QImage::Format_Mono);
        if (picture.isNull()) {
            in.Skip(rest);
            return false;
        }
        picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        picture.fill(0);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
        for (int y = 0; y < h; ++y) {
            if (!in.Read(row.data(), row.size())) return false;
            std::uint8_t* bits = picture.scanLine(y);
            // Stored 0 is black (index 0); any other value is white.
            for (int x = 0; x < w; ++x)
                if (row[std::size_t(x)] != 0) bits[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
        }
    }
    if (!in.Skip(rest - std::uint64_t(w) * std::uint64_t(h))) return false;
    *item.Image = std::move(picture);
    return true;
}

bool ReadText(ByteReader& in, talk& item, std::int32_t length) {
    if (std::uint64_t(length) > in.Remaining()) {
        in.Skip(std::uint64_t(length));
        return false;
    }
    std::string block(std::size_t(length), '\0');
    if (!in.Read(block.data(), block.size())) return false;
    block.resize(std::strlen(block.c_str()));
    item.Text = std::move(block);
    return true;
}

int ReadPoleAt(ByteReader& in, EditDocument& doc, bool relayout, int depth, int* dropped);

// Reads the members a group pole announces and hangs those that were read
// under it. Returns the byte after the last member.
int ReadMembers(ByteReader& in, EditDocument& doc, KDat* group, unsigned announced, bool relayout, int depth,
                int next, int* dropped) {
    if (announced == 0) return next;
    if (depth >= kMaxGroupDepth && next == kPoleMarker) {
        in.Fail();
        return kEndOfData;
    }
    for (unsigned i = 0; i < announced && next == kPoleMarker; ++i)
        next = ReadPoleAt(in, doc, relayout, depth + 1, dropped);
    // The members are the poles behind the group in the chain.
    KDat* first = group->NextPole;
    int count = 0;
    double pitch = 0;
    for (KDat* m = first; m; m = m->NextPole) {
        ++count;
        pitch += m->Pitch;
        m->Visible = false;
    }
    if (count == 0) return next;
    group->FirstMember = first;
    first->PrevPole = nullptr;
    group->NextPole = nullptr;
    group->MemberCount = count;
    group->Pitch = pitch;
    doc.GroupBuilt(count);
    doc.SetPoleCount(doc.PoleCount - count);
    return next;
}

int ReadPoleAt(ByteReader& in, EditDocument& doc, bool relayout, int depth, int* dropped) {
    KDat* pole = doc.AppendLastPole(false);
    if (!pole) return kPoleRefused;
    pole->NotActive();
    pole->Color = kPoleColor;
    if (!ReadPoleRecord(in, *pole)) {
        DropPole(doc, pole);
        return in.Next();
    }
    const std::uint8_t storedHeight = pole->FontHeight;
    const unsigned announced = unsigned(pole->MemberCount);
    pole->MemberCount = 0;
    // What the append and the record generated is in the file as well.
    ClearItems(*pole);
    int next = ReadItems(in, *pole, true, dropped);
    // A plain pole's font is the font of its item '1' (below), a group's the
    // font of its kind marker, which grouping made in the group's font; the
    // lines it generates carry the pole's font, so it is taken before they
    // are made.
    if (const talk* source = pole->FindItemByTag(announced == 0 ? tagLine1 : tagGroupKind)) {
        pole->Font.Name = source->Font->Name;
        pole->Font.Height = source->Font->Height;
    }
    RegenerateDecorations(*pole);

    if (doc.WorkPitch == 0 && pole == doc.HeadPole) doc.WorkPitch = pole->Pitch;
    if (relayout) doc.RelayoutPole(pole);
    // The position dot is the document's, not the file's.
    RegenerateInPlace(*pole, tagPositionDot, [&] { pole->SetPositionDot(std::uint8_t(doc.DotPrint)); });

    next = ReadMembers(in, doc, pole, announced, relayout, depth, next, dropped);
    // Its first drawing gives every item in a glyph font the size it is
    // drawn in; given now, the pole's size below follows from item '1' as
    // the next open sees it.
    TakeDrawnGlyphSizes(*pole);

    const talk* line1 = pole->FindItemByTag(tagLine1);
    if (pole->MemberCount == 0) {
        // The record carries a tube glyph size one class up; item '1' has the
        // true one. An automatic size (0) stays automatic.
        if (line1) {
            pole->Font.Name = line1->Font->Name;
            pole->Font.Height = line1->Font->Height;
            if (storedHeight != 0) pole->FontHeight = std::uint8_t(std::clamp(line1->Font->Height, 0, 255));
        }
    }
    // A group pole keeps its record's size: it is stored as it is.
    return next;
}

// The record of a pole whose item '1' is in the tube glyph family carries
// its size one class up. The size alone is turned back, whatever size the
// item has (its own may be unset, or differ from the pole's), so that the
// pole keeps the size it was saved with.
void TakeTrueTubeSize(KDat& pole) {
    if (const talk* line1 = pole.FindItemByTag(tagLine1))
        pole.FontHeight = TrueTubeSize(pole.FontHeight, line1->Font->Name);
}

std::uint8_t ClampToByte(int v, int lo, int hi) {
    return std::uint8_t(std::clamp(v, lo, hi));
}

} // namespace

std::string VersionErrorText() {
    return Cp932("バージョンが異なります");
}

bool ReadPoleRecord(ByteReader& in, KDat& pole) {
    std::uint8_t b[kPoleRecordSize];
    if (!in.Read(b + 1, kPoleRecordSize - 1)) return false;
    pole.Pitch = DecodeWritableMeasure(b[1], b[2]);
    pole.Width = int(GetU16(b + 3));
    pole.Quantity = std::int16_t(GetI16(b + 5));
    pole.Lines = b[7];
    pole.SetVertical(b[8] != 0);
    pole.SetDividingLine(b[9]);
    pole.Cut = b[10] != 0;
    pole.Position = b[11];
    pole.SetSplitLines(b[12] != 0);
    pole.CharGap = b[13];
    pole.LineGap = b[14];
    pole.FontHeight = b[15];
    pole.MemberCount = std::int32_t(GetU16(b + 16));
    return true;
}

bool ReadItemRecord(ByteReader& in, talk& item) {
    std::uint8_t b[kItemRecordSize];
    if (!in.Read(b + 2, kItemRecordSize - 2)) return false;
    item.LineTag = std::int32_t(GetU16(b + 2));
    item.Rect = {GetI16(b + 4), GetI16(b + 6), GetI16(b + 8), GetI16(b + 10)};
    item.LineStyle = b[12];
    item.LineWidth = b[13];
    item.Fill = b[14];
    // The name field need not hold its NUL; it is cut on a character boundary.
    const char* name = reinterpret_cast<const char*>(b + 17);
    const std::size_t n = strnlen(name, kFontNameSize - 1);
    item.Font.SetName(std::string(SjisCut(std::string_view(name, n), kFontNameSize - 1)));
    item.Font.SetHeight(GetI16(b + 49));
    item.Angle = b[51];
    item.Vertical = b[52];
    const std::int32_t length = GetI32(b + 53);
    if (length < 0) {
        // No way to find the next record behind it.
        in.Fail();
        return false;
    }
    return item.ObjType == otImage ? ReadPicture(in, item, length) : ReadText(in, item, length);
}

int ReadItems(ByteReader& in, KDat& pole, bool poleHeightForNegative, int* dropped) {
    // The file lists the items from the top down. Each one read goes below
    // those read before it, so the stacking order the operator made is the
    // one read back, and a read file written again gives the same bytes.
    talk* const below = pole.GetLastTalk();
    int next = in.Next();
    while (next == kItemMarker) {
        const int kind = in.Next();
        if (kind < 0) {
            in.Skip(1); // a marker with nothing behind it: the file is cut
            return kEndOfData;
        }
        bool used = false;
        if (kind >= otLine && kind <= otImage) {
            talk* item = pole.New(std::uint8_t(kind));
            used = ReadItemRecord(in, *item);
            if (!used) {
                pole.Del(item);
            } else {
                // A text without a size of its own takes the pole's; a line,
                // a shape or a picture draws no text and keeps its font.
                if (poleHeightForNegative && item->ObjType == otText && item->Font->Height < 0)
                    item->Font.SetHeight(pole.FontHeight);
                MoveTopItems(pole, 1, below);
            }
        } else {
            // A kind no canvas draws: skipped over.
            talk unknown{static_cast<std::uint8_t>(kind)};
            ReadItemRecord(in, unknown);
        }
        if (!used && dropped) ++*dropped;
        next = in.Next();
    }
    return next;
}

int ReadPole(ByteReader& in, EditDocument& doc, bool relayout) {
    return ReadPoleAt(in, doc, relayout, 0, nullptr);
}

int ReadCustomBlock(ByteReader& in, EditDocument& doc) {
    std::uint8_t b[kCustomBlockSize];
    if (!in.Read(b, sizeof b)) return kEndOfData;
    // Areas beyond six do not exist; at least one is always there.
    const int count = std::clamp(int(GetU16(b)), 1, 6);
    doc.CustomAreaCount = count;
    doc.SecondLines = count > 3 ? count - 3 : 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::uint8_t* w = b + 2 + 10 * i;
        doc.CustomAreaRects[i] = {GetI16(w + 2), GetI16(w), GetI16(w + 4), GetI16(w + 6)};
        doc.CustomAreaFontHeights[i] = int(GetU16(w + 8));
    }
    in.Next(); // the template's marker
    KDat& tmpl = *doc.CustomTemplate;
    if (!ReadPoleRecord(in, tmpl)) return kEndOfData;
    tmpl.MemberCount = 0;
    ClearItems(tmpl);
    const int next = ReadItems(in, tmpl, false, nullptr);
    TakeTrueTubeSize(tmpl);
    // The template covers a pole, so it takes the poles' height.
    const int height = int(doc.WorkWidth * 8);
    tmpl.Height = doc.WorkType == wtTube ? int(height * 1.5) : height;
    RegenerateDecorations(tmpl);
    // The data areas' fonts are the fonts of the template's area items.
    for (std::size_t i = 0; i < 6; ++i)
        if (const talk* area = tmpl.FindItemByTag(int(i) + 1)) doc.CustomAreaFontNames[i] = area->Font->Name;
    return next;
}

int ReadInfoPole(ByteReader& in, EditDocument& doc) {
    KDat& info = *doc.InfoPole;
    if (!ReadPoleRecord(in, info)) return kEndOfData;
    info.MemberCount = 0;
    ClearItems(info);
    const int next = ReadItems(in, info, false, nullptr);
    // The layout that opening gives this pole (SetupMarginPoles) deletes a
    // line past its line count, one item a layout: several such items would
    // go one at every open and save. No document of the program holds one,
    // so the file is refused rather than shortened.
    const bool linePastCount =
        (info.Lines < 2 && info.FindItemByTag(tagLine2)) || (info.Lines < 3 && info.FindItemByTag(tagLine3));
    if (linePastCount) {
        in.Fail();
        return kEndOfData;
    }
    // Opening lays this pole out (SetupMarginPoles) with the item '1' a save
    // would add, so that a save writes it as it will be read.
    AddMissingLine1(info);
    // SetupMarginPoles gives item '1' the pole's font name, which the file
    // does not hold: the pole takes it from the item.
    if (const talk* line1 = info.FindItemByTag(tagLine1)) info.Font.Name = line1->Font->Name;
    TakeTrueTubeSize(info);
    RegenerateDecorations(info);
    // The edge line is made again by SetupMarginPoles.
    DeleteItemsTagged(info, tagEdgeLine);
    info.Visible = true;
    return next;
}

bool ReadNativeFile(ByteReader& in, EditDocument& doc, ReadProgress* progress, NativeReadInfo* info) {
    NativeReadInfo local;
    NativeReadInfo& result = info ? *info : local;
    result = {};
    const auto fail = [&](NativeReadStatus status) {
        result.status = status;
        return false;
    };

    std::uint8_t h[kNativeHeaderSize];
    if (!in.Read(h, sizeof h)) return fail(NativeReadStatus::ShortHeader);
    const char* version = reinterpret_cast<const char*>(h + 16);
    if (std::string_view(version, strnlen(version, 16)).find("RK40Win") == std::string_view::npos)
        throw EReadError(VersionErrorText());
    if (h[32] > wtLongLabelCentre) return fail(NativeReadStatus::Damaged);

    doc.SetWorkType(h[32]);
    doc.WorkWidth = DecodeWritableMeasure(h[33], h[34]);
    doc.WorkPitch = DecodeWritableMeasure(h[35], h[36]);
    doc.FrontSpace = DecodeWritableMeasure(h[41], h[42]);
    doc.BackSpace = DecodeWritableMeasure(h[43], h[44]);
    doc.InfoPole->SetDividingLine(h[45]);
    doc.ElasticPitch = h[49] != 0;

    const bool custom = h[51] == 2;
    int next = kEndOfData;
    if (custom) next = ReadCustomBlock(in, doc);
    if (h[50] != 0) {
        if (!custom) in.Next(); // the information pole's marker
        next = ReadInfoPole(in, doc);
        doc.InfoSize = doc.InfoPole->Pitch;
    } else if (!custom) {
        next = in.Next();
    }
    if (h[51] == npTextPage || h[51] == npPreviewPage) {
        result.page = h[51];
    } else if (custom) {
        doc.CustomLayout = 1;
        doc.SetLineLabels(1);
    }
    doc.SecondLines = ClampToByte(h[52], 0, 3);
    doc.SecondFontHeight = h[53];
    doc.DefaultLines = ClampToByte(h[54], 1, 3);
    const bool relayout = h[55] == 0;

    struct DialogGuard {
        ReadProgress* p;
        ~DialogGuard() {
            if (p) p->Hide();
        }
    } guard{progress};
    if (progress) {
        progress->SetCaption(FromCp932(doc.Caption) + QStringLiteral(" を読込中．．．"));
        progress->SetBlinkRate(0);
        progress->Show();
    }
    {
        const LoadingLayout loading(doc);
        for (int n = 1; next == kPoleMarker; ++n) {
            if (progress) {
                progress->SetMessage(QString::number(n) + QStringLiteral(" 個読込完了"));
                progress->ProcessEvents();
            }
            next = ReadPoleAt(in, doc, relayout, 0, &result.droppedItems);
            if (progress && !progress->Visible()) return fail(NativeReadStatus::Cancelled);
        }
    }
    if (in.Failed()) return fail(NativeReadStatus::Damaged);

    if (doc.HeadPole && doc.WorkPitch == 0)
        doc.WorkPitch = doc.HeadPole->FirstMember ? doc.HeadPole->FirstMember->Pitch : doc.HeadPole->Pitch;
    // An area the template has no item for takes the font of the first
    // pole's text in that area.
    if (doc.CustomLayout == 1 && doc.HeadPole) {
        for (std::size_t i = 0; i < 6; ++i)
            if (doc.CustomAreaFontNames[i].empty())
                if (const talk* t = doc.HeadPole->FindItemByTag(PoleTags[i]))
                    doc.CustomAreaFontNames[i] = t->Font->Name;
    }
    doc.SetupMarginPoles();
    doc.EditPnlResize();
    doc.SelectPole(doc.HeadPole);
    if (next == kPoleRefused) return fail(NativeReadStatus::Full);
    result.status = in.Cut() ? NativeReadStatus::Cut : NativeReadStatus::Complete;
    return true;
}

bool ReadNativeFile(std::FILE* file, EditDocument& doc, ReadProgress* progress, NativeReadInfo* info) {
    ByteReader in(file);
    return ReadNativeFile(in, doc, progress, info);
}

namespace {

const char* ReadFailureText(NativeReadStatus status) {
    switch (status) {
    case NativeReadStatus::ShortHeader:
        return "shorter than its header";
    case NativeReadStatus::Damaged:
        return "holds a value no file can hold";
    case NativeReadStatus::Cancelled:
        return "reading was cancelled";
    case NativeReadStatus::Full:
        return "more poles than a document takes";
    case NativeReadStatus::Complete:
    case NativeReadStatus::Cut:
        break;
    }
    return "not read";
}

} // namespace

std::unique_ptr<EditDocument> ReadTempDataSet(const std::filesystem::path& path, const Settings& settings,
                                              const Glyphset* glyphsets, int* page) {
    // The operator is told nothing (the data set stays swapped out), but
    // why it could not come back is kept in the log.
    const auto failed = [&path](const QString& why) {
        qCWarning(lcDocument, "swap file %s not read back: %s", path.c_str(), qUtf8Printable(why));
        return nullptr;
    };
    try {
        auto doc = std::make_unique<EditDocument>(settings, glyphsets);
        const FilePtr file = OpenRegularFileStream(path);
        if (!file) return failed(QString::fromLocal8Bit(OpenFailureLogText(errno)));
        NativeReadInfo info;
        if (!ReadNativeFile(file.get(), *doc, nullptr, &info))
            return failed(QString::fromLatin1(ReadFailureText(info.status)));
        // The program's own file comes back whole; what it lost is kept in
        // the log, as the data set still comes back with the rest.
        if (info.status == NativeReadStatus::Cut || info.droppedItems > 0)
            qCWarning(lcDocument, "swap file %s came back incomplete: %s, %d items dropped", path.c_str(),
                      info.status == NativeReadStatus::Cut ? "cut inside a record" : "whole",
                      info.droppedItems);
        if (page) *page = info.page;
        return doc;
    } catch (const std::exception& e) {
        // The readers' texts are the operator's messages, in CP932.
        return failed(FromCp932(e.what()));
    } catch (...) {
        return failed(QStringLiteral("an exception of unknown type"));
    }
}

} // namespace rk
