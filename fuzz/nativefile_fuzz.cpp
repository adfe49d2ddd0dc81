// libFuzzer target: any bytes given to the native file reader end in the
// reader's error or a document that holds together, writes, and reads back.
// A document read from a file the program wrote is written again unchanged.
#include "document/editdocument.h"
#include "document/nativefile.h"
#include "fuzz/fuzzenvironment.h"

#include <cstdio>
#include <cstdlib>

namespace {

rk::Settings* g_settings = nullptr;
rk::GlyphsetList* g_glyphs = nullptr;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "nativefile_fuzz: %s\n", what);
    std::abort();
}

int Members(const rk::KDat* group, int& extraRows) {
    int n = 0;
    for (const rk::KDat* m = group->FirstMember; m; m = m->NextPole) {
        ++n;
        if (Members(m, extraRows) != m->MemberCount) Fail("member count differs from the members hung");
    }
    if (n > 0) extraRows += n - 1;
    return n;
}

void CheckDocument(const rk::EditDocument& doc) {
    int poles = 0;
    int extraRows = 0;
    const rk::KDat* prev = nullptr;
    for (const rk::KDat* p = doc.HeadPole; p; p = p->NextPole) {
        if (p->PrevPole != prev) Fail("chain links broken");
        prev = p;
        ++poles;
        if (Members(p, extraRows) != p->MemberCount) Fail("member count differs from the members hung");
    }
    if (poles != doc.PoleCount || poles > doc.PoleCapacity) Fail("pole count wrong");
    if (doc.GridRows != doc.PoleCapacity + 1 - extraRows) Fail("grid rows wrong");
}

std::string WriteRead(rk::EditDocument& doc, std::unique_ptr<rk::EditDocument>& back) {
    const std::string bytes = rk::NativeFileBytes(doc);
    back = std::make_unique<rk::EditDocument>(*g_settings, g_glyphs->Head());
    rk::ByteReader in(bytes);
    rk::NativeReadInfo info;
    if (!rk::ReadNativeFile(in, *back, nullptr, &info) || info.status != rk::NativeReadStatus::Complete)
        Fail("a written file does not read back");
    CheckDocument(*back);
    if (back->PoleCount != doc.PoleCount) Fail("a written file reads back with another pole count");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A small capacity, so that small inputs reach it too.
    const rk::fuzz::Environment env = rk::fuzz::MakeEnvironment("nativefile_fuzz", 200);
    g_settings = env.settings;
    g_glyphs = env.glyphs;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rk::EditDocument doc(*g_settings, g_glyphs->Head());
    rk::ByteReader in(data, size);
    rk::NativeReadInfo info;
    bool ok = false;
    try {
        ok = rk::ReadNativeFile(in, doc, nullptr, &info);
    } catch (const rk::EReadError&) {
        return 0; // the version error
    }
    CheckDocument(doc);
    if (!ok) return 0;
    std::unique_ptr<rk::EditDocument> once, twice;
    WriteRead(doc, once);
    const std::string second = WriteRead(*once, twice);
    std::unique_ptr<rk::EditDocument> thrice;
    if (WriteRead(*twice, thrice) != second)
        Fail("a file the program wrote changes when it is read and written again");
    return 0;
}
