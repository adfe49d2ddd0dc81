// libFuzzer target: any bytes given as a custom layout file end in the
// reader's refusal or a one-pole document that holds together and writes a
// native file that reads back; a layout read on its own writes a file that
// reads back.
#include "document/customfile.h"
#include "document/editdocument.h"
#include "document/nativefile.h"
#include "fuzz/fuzzenvironment.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Both are made once in LLVMFuzzerInitialize, shared by every input, and never freed.
rk::Settings* g_settings = nullptr;
rk::GlyphsetList* g_glyphs = nullptr;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "customfile_fuzz: %s\n", what);
    std::abort();
}

// Reads the header and layout alone, writes them with CustomFileBytes and reads them again; input
// the reader refuses ends the check quietly. Only work type, area count and boundary must match.
void CheckLayoutRoundTrip(const std::uint8_t* data, std::size_t size) {
    rk::ByteReader in(data, size);
    rk::CustomFileHeader header;
    rk::KDat layout;
    if (!rk::ReadCustomFileHeader(in, header) || !rk::ReadCustomLayout(in, layout)) return;
    const std::string bytes = rk::CustomFileBytes(header, layout);
    rk::ByteReader again(bytes);
    rk::CustomFileHeader header2;
    rk::KDat layout2;
    if (!rk::ReadCustomFileHeader(again, header2) || !rk::ReadCustomLayout(again, layout2))
        Fail("a written layout does not read back");
    if (header2.WorkType != header.WorkType || header2.AreaCount != header.AreaCount ||
        header2.Boundary != header.Boundary)
        Fail("a written header reads back as another");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // An EditMax of 50 for every input.
    const rk::fuzz::Environment env = rk::fuzz::MakeEnvironment("customfile_fuzz", 50);
    g_settings = env.settings;
    g_glyphs = env.glyphs;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckLayoutRoundTrip(data, size);

    // A fresh document for each input, so nothing carries over between runs; a file the reader
    // refuses returns without further checks.
    rk::EditDocument doc(*g_settings, g_glyphs->Head());
    rk::ByteReader in(data, size);
    if (!rk::ReadCustomFile(in, doc)) return 0;
    if (doc.PoleCount != 1 || !doc.HeadPole || doc.HeadPole->NextPole) Fail("not one pole");
    if (doc.CustomLayout != 1 || doc.CustomAreaCount < 1 || doc.CustomAreaCount > rk::kCustomAreaMax)
        Fail("not a custom layout");
    if (doc.HeadPole->Lines < 1 || doc.HeadPole->Lines > 3) Fail("line count outside 1 to 3");
    // The accepted document must also save as a native file that reads back complete with its
    // single pole.
    const std::string bytes = rk::NativeFileBytes(doc);
    rk::EditDocument back(*g_settings, g_glyphs->Head());
    rk::ByteReader again(bytes);
    rk::NativeReadInfo info;
    if (!rk::ReadNativeFile(again, back, nullptr, &info) || info.status != rk::NativeReadStatus::Complete ||
        back.PoleCount != 1)
        Fail("the document does not write");
    return 0;
}
