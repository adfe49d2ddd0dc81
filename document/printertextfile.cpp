// Reading the printer's text data files: keyword lines, each followed by
// the value lines it takes. Every line ends with CR LF and a keyword line
// matches only as a whole, so a file with bare line feeds reads as empty.
// The end of the file ends the last line as well: files written by hand
// often lack the final CR LF.
#include "document/oldcodes.h"
#include "document/textfilereading.h"
#include "document/textfiles.h"

#include "platform/cp932.h"
#include "platform/numbers.h"

#include <array>
#include <cctype>

namespace rk {

namespace {

// Widths and pitches a document can hold (a native file keeps whole
// millimetres in one byte).
constexpr double kMaxMeasure = 256.0;

const std::string& FullWidthFont() {
    static const std::string name = Cp932("ＲＫ－４０全角");
    return name;
}

const std::string& HalfWidthFont() {
    static const std::string name = Cp932("ＲＫ－４０半角");
    return name;
}

struct SizeCode {
    int height;
    const std::string& font;
};

std::optional<SizeCode> SizeFromCode(char code) {
    switch (code) {
    case '0':
        return SizeCode{20, FullWidthFont()};
    case '1':
        return SizeCode{26, FullWidthFont()};
    case '2':
        return SizeCode{31, FullWidthFont()};
    case '3':
        return SizeCode{20, HalfWidthFont()};
    case '4':
        return SizeCode{26, HalfWidthFont()};
    case '5':
        return SizeCode{42, HalfWidthFont()};
    default:
        return std::nullopt;
    }
}

enum class Keyword { None, Haba, Nagasa, Houkou, Shikiri, MojiPitch, LinePitch, Data };

Keyword KeywordOf(const FileLine& line) {
    static constexpr std::array<std::pair<std::string_view, Keyword>, 7> keywords{{
        {"[ haba ]\r", Keyword::Haba},
        {"[ nagasa ]\r", Keyword::Nagasa},
        {"[ houkou ]\r", Keyword::Houkou},
        {"[ shikiri ]\r", Keyword::Shikiri},
        {"[ moji pitch ]\r", Keyword::MojiPitch},
        {"[ line pitch ]\r", Keyword::LinePitch},
        {"[ data ]\r", Keyword::Data},
    }};
    if (!line.complete) return Keyword::None;
    // A last line cut by the end of the file stands for the whole line: its
    // CR, when it is there, is the start of the line end that was cut off.
    std::string_view bytes = line.bytes;
    if (line.atFileEnd && !bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    for (auto [text, keyword] : keywords) {
        if (line.atFileEnd) text.remove_suffix(1);
        if (bytes.size() != text.size()) continue;
        bool same = true;
        for (std::size_t i = 0; same && i < text.size(); ++i)
            same = std::tolower(static_cast<unsigned char>(bytes[i])) == text[i];
        if (same) return keyword;
    }
    return Keyword::None;
}

// A width or pitch; a value that is not a usable measure leaves `target`.
void ReadMeasure(std::string_view text, double& target) {
    const std::optional<double> v = ParseDouble(TrimControls(text));
    if (v && *v > 0 && *v < kMaxMeasure) target = *v;
}

// A gap in dots from the fifth character; anything but a digit is ignored.
void ReadGap(const std::string& line, std::uint8_t& target) {
    if (line.size() >= 5 && line[4] >= '0' && line[4] <= '9') target = std::uint8_t(line[4] - '0');
}

struct PoleStyle {
    std::uint8_t vertical = 0;
    std::uint8_t dividing = dlNone;
};

// One "[ data ]" block. False when the document is full, the size line is
// not one the printer has, or the file ends before one of its lines.
bool ReadDataBlock(std::FILE* file, EditDocument& doc, const PoleStyle& style) {
    KDat* pole = doc.AppendLastPole(false);
    if (!pole) return false;
    if (pole == doc.HeadPole) {
        pole->CharGap = doc.DefaultCharGap;
        pole->LineGap = doc.DefaultLineGap;
        pole->SetSplitLines(0);
    }
    doc.CurrentPole = pole;
    pole->Color = kPoleColor;

    const FileLine sizeLine = ReadFileLine(file, kTextFileLineMax);
    if (!sizeLine.complete || sizeLine.bytes.size() < 5) return false;
    const std::optional<SizeCode> size = SizeFromCode(sizeLine.bytes[2]);
    const int lines = sizeLine.bytes[4] - '0';
    // The layout divides by the line count: only what a pole can have.
    if (!size || lines < 1 || lines > 3) return false;

    pole->SetVertical(style.vertical);
    pole->FontHeight = std::uint8_t(size->height);
    pole->Font.Height = size->height;
    pole->Font.Name = size->font;
    pole->Lines = lines;
    pole->SetDividingLine(style.dividing);

    for (int i = 0; i < lines; ++i) {
        const std::optional<std::string> text = ReadTextRecordLine(file);
        if (!text) return false;
        talk* item = pole->AddPoleText(text->c_str());
        item->Font.SetHeight(size->height);
        item->LineTag = tagLine1 + i;
    }
    if (doc.WorkType != wtPlate) {
        const FileLine quantity = ReadFileLine(file, kTextFileLineMax);
        if (!quantity.complete) return false;
        pole->Quantity = ParseQuantity(quantity.bytes);
    }
    pole->RebuildPole(1);
    return true;
}

} // namespace

std::optional<std::string> ReadTextRecordLine(std::FILE* file) {
    std::string raw;
    const auto keep = [&](int c) {
        if (raw.size() < kTextFileLineMax) raw += char(c);
    };
    // The end of the file ends a line that has begun; a line of which not
    // one byte is left is missing.
    for (bool any = false;; any = true) {
        const int c = std::fgetc(file);
        if (c == EOF) {
            if (!any) return std::nullopt;
            break;
        }
        if (c == 0 || c == 0xFF) break;
        if (c == '\r') {
            const int next = std::fgetc(file);
            // A CR before the end of the file is a CR LF cut short.
            if (next == '\n' || next == EOF) break;
            std::ungetc(next, file);
        }
        keep(c);
    }
    return ConvertOldCodes(raw);
}

bool ReadPrinterTextFile(std::FILE* file, EditDocument& doc, ReadProgress* progress) {
    doc.ElasticPitch = doc.WorkType == wtTube && doc.AppSettings().Work[wsTube].ElasticPitch ? 1 : 0;
    ReadingDialog dialog(progress, doc.Caption);
    PoleStyle style;
    int n = 1;
    while (!AtFileEnd(file)) {
        if (!dialog.Step(n)) return false;
        // A line longer than any keyword is skipped whole.
        const Keyword keyword = KeywordOf(ReadFileLine(file, kTextFileLineMax));
        // A value line that is missing, the file having ended before it,
        // fails the read: the file was cut.
        switch (keyword) {
        case Keyword::None:
            break;
        case Keyword::Haba: {
            const FileLine value = ReadLinePrefix(file, 5);
            if (!value.complete) return false;
            ReadMeasure(value.bytes, doc.WorkWidth);
            break;
        }
        case Keyword::Nagasa: {
            const FileLine value = ReadLinePrefix(file, 6);
            if (!value.complete) return false;
            ReadMeasure(value.bytes, doc.WorkPitch);
            break;
        }
        case Keyword::Houkou:
        case Keyword::Shikiri:
        case Keyword::MojiPitch:
        case Keyword::LinePitch: {
            const FileLine value = ReadFileLine(file, kTextFileLineMax);
            if (!value.complete) return false;
            const char first = value.bytes.empty() ? '\0' : value.bytes.front();
            if (keyword == Keyword::Houkou) {
                style.vertical = first == 'V' ? 1 : 0;
            } else if (keyword == Keyword::Shikiri) {
                style.dividing = first == '1' ? dlDotted : first == '2' ? dlSolid : dlNone;
            } else {
                ReadGap(value.bytes, keyword == Keyword::MojiPitch ? doc.DefaultCharGap : doc.DefaultLineGap);
            }
            break;
        }
        case Keyword::Data:
            if (!ReadDataBlock(file, doc, style)) return false;
            ++n;
            break;
        }
    }
    FinishTextRead(doc);
    return true;
}

} // namespace rk
