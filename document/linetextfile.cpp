// Reading the line-text files of ゼフィラ: two lines per pole, the first its
// text, the second its quantity or, on a nameplate, its second text.
#include "document/textfilereading.h"
#include "document/textfiles.h"

#include "platform/cp932.h"
#include "platform/sjis.h"

namespace rk {

namespace {

constexpr int kLineTextFontHeight = 26;

// The text of a line: without its line end (the file may come with CR LF),
// cut at a NUL and at the longest line on a character boundary, leading
// blanks and control characters removed.
std::string LineText(std::string bytes) {
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    std::string_view text(bytes.c_str());
    text = SjisCut(text, kTextFileLineMax);
    return std::string(TrimLeadingControls(text));
}

} // namespace

bool ReadLineTextFile(std::FILE* file, EditDocument& doc, ReadProgress* progress) {
    const bool tube = doc.WorkType == wtTube;
    const bool plate = doc.WorkType == wtPlate;
    doc.WorkWidth = tube ? 4.0 : 12.0;
    doc.WorkPitch = 20.0;
    doc.ElasticPitch = tube ? 1 : 0;
    const std::string font = Cp932(plate ? "ＲＫ－４０半角" : "ＲＫ－４０全角");
    // Read beyond the longest line so that a CR before the line feed is
    // still seen when the line is cut.
    constexpr std::size_t keep = kTextFileLineMax + 2;

    ReadingDialog dialog(progress, doc.Caption);
    {
        const LoadingLayout loading(doc);
        for (int n = 1; !AtFileEnd(file, kTextEnd); ++n) {
            if (!dialog.Step(n)) return false;
            const std::string first = LineText(ReadFileLine(file, keep, kTextEnd).bytes);
            KDat* pole = doc.AppendLastPole(false);
            if (!pole) return false;
            doc.CurrentPole = pole;
            pole->Color = kPoleColor;
            pole->Font.Name = font;
            pole->Font.Height = kLineTextFontHeight;
            pole->FontHeight = kLineTextFontHeight;
            pole->Lines = 1;
            // The lines are placed by the pole's layout below.
            pole->AddPoleText(first, TRect{})->LineTag = tagLine1;

            // A file that ends after a first line has no second: no second
            // text, quantity 1.
            const std::string second =
                AtFileEnd(file, kTextEnd) ? std::string() : ReadFileLine(file, keep, kTextEnd).bytes;
            if (plate) {
                const std::string text = LineText(second);
                if (!text.empty()) {
                    // The layout keeps only as many lines as the pole has.
                    pole->Lines = 2;
                    pole->AddPoleText(text, TRect{})->LineTag = tagLine2;
                }
                pole->Quantity = 1;
            } else {
                pole->Quantity = ParseQuantity(second);
            }
            pole->RebuildPole(0);
            doc.RelayoutPole(pole);
        }
    }
    FinishTextRead(doc);
    return true;
}

} // namespace rk
