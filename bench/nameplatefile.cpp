/*
 * Builds a plate document of `poles` poles, three tagged texts each in the terminal font with a
 * solid dividing line, and saves it with the native file writer.
 */
#include "nameplatefile.h"

#include "document/editdocument.h"
#include "document/nativefile.h"
#include "platform/cp932.h"

#include <string>

namespace rk {

bool WriteNameplateFile(const std::filesystem::path& path, int poles, const Settings& settings,
                        const Glyphset* glyphsets) {
    EditDocument doc(settings, glyphsets);
    doc.SetWorkType(wtPlate);
    doc.WorkWidth = 12;
    doc.WorkPitch = 10;
    const std::string font = Cp932("端子文字");
    for (int i = 0; i < poles; ++i) {
        KDat* pole = doc.AppendLastPole(false);
        pole->Lines = 3;
        pole->Font.Name = font;
        std::string texts[3] = {"TB", "AC200V", "R"};
        // Pole 9, for example, reads TB9, AC200V and R2-S; the third line cycles through R0 to R6.
        texts[0] += std::to_string(i);
        texts[2] += std::to_string(i % 7);
        texts[2] += "-S";
        for (int line = 0; line < 3; ++line)
            pole->AddPoleText(texts[line].c_str())->LineTag = '1' + line;
        pole->SetPoleFont(font.c_str(), 0);
        pole->SetDividingLine(dlSolid);
    }
    doc.SetupMarginPoles();
    // Any nonzero result of the writer becomes false.
    return WriteDataFile(path, doc) == 0;
}

} // namespace rk
