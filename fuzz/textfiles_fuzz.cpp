// libFuzzer target: any bytes given to the printer text and line-text
// readers end in false or a document that holds together and writes a
// native file that reads back. The first byte picks the reader and the
// work type.
#include "document/editdocument.h"
#include "document/nativefile.h"
#include "document/textfiles.h"
#include "fuzz/fuzzenvironment.h"

#include <cstdio>
#include <cstdlib>

namespace {

rk::Settings* g_settings = nullptr;
rk::GlyphsetList* g_glyphs = nullptr;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "textfiles_fuzz: %s\n", what);
    std::abort();
}

void CheckDocument(const rk::EditDocument& doc) {
    int poles = 0;
    const rk::KDat* prev = nullptr;
    for (const rk::KDat* p = doc.HeadPole; p; p = p->NextPole) {
        if (p->PrevPole != prev) Fail("chain links broken");
        prev = p;
        ++poles;
        if (p->Lines < 1 || p->Lines > 3) Fail("line count outside 1 to 3");
        for (const int tag : rk::PoleTags)
            if (const rk::talk* t = p->FindItemByTag(tag); t && t->Text.size() > 2 * rk::kTextFileLineMax)
                Fail("text longer than a line can give");
    }
    if (poles != doc.PoleCount || poles > doc.PoleCapacity) Fail("pole count wrong");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A small capacity, so that small inputs reach it too.
    const rk::fuzz::Environment env = rk::fuzz::MakeEnvironment("textfiles_fuzz", 50);
    g_settings = env.settings;
    g_glyphs = env.glyphs;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool lineText = data[0] & 1;
    const auto type = std::uint8_t((data[0] >> 1) % 3);
    rk::EditDocument doc(*g_settings, g_glyphs->Head());
    doc.SetWorkType(type);
    std::FILE* file =
        size > 1 ? fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "rb") : std::tmpfile();
    if (!file) return 0;
    const bool ok = lineText ? rk::ReadLineTextFile(file, doc) : rk::ReadPrinterTextFile(file, doc);
    std::fclose(file);
    CheckDocument(doc);
    if (!ok) return 0;
    const std::string bytes = rk::NativeFileBytes(doc);
    rk::EditDocument back(*g_settings, g_glyphs->Head());
    rk::ByteReader in(bytes);
    if (!rk::ReadNativeFile(in, back) || back.PoleCount != doc.PoleCount) Fail("the document does not write");
    return 0;
}
