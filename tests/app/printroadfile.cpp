/*
 * Builds a tube document (width 4, pitch 10) with the loaded glyph sets, appends one rebuilt pole
 * per text whose item is tagged line '1', and returns WriteDataFile's result.
 */
#include "printroadfile.h"

#include "document/editdocument.h"
#include "document/glyphsetlist.h"
#include "document/nativefile.h"

namespace rk::test {

int WriteTubeDataFile(const std::filesystem::path& path, const std::vector<std::string>& texts) {
    Settings settings;
    GlyphsetList glyphs;
    glyphs.Load();
    EditDocument doc(settings, glyphs.Head());
    doc.SetWorkType(wtTube);
    doc.WorkWidth = 4;
    doc.WorkPitch = 10;
    for (const auto& text : texts) {
        KDat* pole = doc.AppendLastPole(false);
        pole->AddPoleText(text.c_str())->LineTag = '1';
        pole->RebuildPole(0);
    }
    return WriteDataFile(path, doc);
}

} // namespace rk::test
