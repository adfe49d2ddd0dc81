#pragma once
// The native file's round-trip check, shared by its fuzz target and the test
// that runs it on generated files: whatever the reader accepts holds
// together, writes and reads back with its poles, and a file the program
// wrote reads back as it was written: its first save and every later one
// give the same bytes.
#include "document/editdocument.h"
#include "document/nativefile.h"

#include <memory>
#include <string>
#include <string_view>

namespace rk::fuzz {

namespace roundtrip_detail {

inline int Members(const KDat* group, int& extraRows, std::string& fault) {
    int n = 0;
    for (const KDat* m = group->FirstMember; m; m = m->NextPole) {
        ++n;
        if (Members(m, extraRows, fault) != m->MemberCount)
            fault = "member count differs from the members hung";
    }
    if (n > 0) extraRows += n - 1;
    return n;
}

inline std::string CheckDocument(const EditDocument& doc) {
    std::string fault;
    int poles = 0;
    int extraRows = 0;
    const KDat* prev = nullptr;
    for (const KDat* p = doc.HeadPole; p; p = p->NextPole) {
        if (p->PrevPole != prev) return "chain links broken";
        prev = p;
        ++poles;
        if (Members(p, extraRows, fault) != p->MemberCount)
            fault = "member count differs from the members hung";
    }
    if (!fault.empty()) return fault;
    if (poles != doc.PoleCount || poles > doc.PoleCapacity) return "pole count wrong";
    if (doc.GridRows != doc.PoleCapacity + 1 - extraRows) return "grid rows wrong";
    return {};
}

// Writes `doc` and reads the bytes into `back`; `bytes` gets what was written.
inline std::string WriteRead(EditDocument& doc, std::unique_ptr<EditDocument>& back, std::string& bytes,
                             const Settings& settings, const Glyphset* glyphsets) {
    bytes = NativeFileBytes(doc);
    back = std::make_unique<EditDocument>(settings, glyphsets);
    ByteReader in(bytes);
    NativeReadInfo info;
    if (!ReadNativeFile(in, *back, nullptr, &info) || info.status != NativeReadStatus::Complete)
        return "a written file does not read back";
    if (std::string fault = CheckDocument(*back); !fault.empty()) return fault;
    if (back->PoleCount != doc.PoleCount) return "a written file reads back with another pole count";
    return {};
}

} // namespace roundtrip_detail

// Empty when `bytes` pass; otherwise what went wrong. The version error is
// the reader's answer to a foreign file and passes.
inline std::string NativeRoundTripFault(std::string_view bytes, const Settings& settings,
                                        const Glyphset* glyphsets) {
    using namespace roundtrip_detail;
    EditDocument doc(settings, glyphsets);
    ByteReader in(bytes);
    NativeReadInfo info;
    bool ok = false;
    try {
        ok = ReadNativeFile(in, doc, nullptr, &info);
    } catch (const EReadError&) {
        return {};
    }
    if (std::string fault = CheckDocument(doc); !fault.empty()) return fault;
    if (!ok) return {};
    std::unique_ptr<EditDocument> once, twice;
    std::string first, second;
    if (std::string fault = WriteRead(doc, once, first, settings, glyphsets); !fault.empty()) return fault;
    if (std::string fault = WriteRead(*once, twice, second, settings, glyphsets); !fault.empty())
        return fault;
    if (second != first) return "a file the program wrote changes when it is read and written again";
    return {};
}

} // namespace rk::fuzz
