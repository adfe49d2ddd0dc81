#pragma once
// What the fuzz targets of the import plug-ins' readers check after any
// input: the chain the reader left in the record holds together (links both
// ways, group members counted), stays within the capacity, and the host can
// copy and lay it out; the record's poles are then freed as the plug-in
// frees them.
#include "document/editdocument.h"
#include "document/loaddocument.h"
#include "document/plugindata.h"
#include "fuzz/fuzzenvironment.h"
#include "plugins/common/importframe.h"

#include <cstdio>
#include <cstdlib>

namespace rk::fuzz {

[[noreturn]] inline void ImportFail(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

inline int CheckMembers(const char* target, const KDat* group) {
    int n = 0;
    const KDat* prev = nullptr;
    for (const KDat* m = group->FirstMember; m; m = m->NextPole) {
        if (m->PrevPole != prev) ImportFail(target, "member links broken");
        prev = m;
        if (CheckMembers(target, m) != m->MemberCount) ImportFail(target, "member count differs");
        ++n;
    }
    return n;
}

// Checks and frees what a reader left in `record`; a record the reader
// accepted is also copied into a document as the host does.
inline void CheckImport(const char* target, const Environment& env, PluginData& record, bool read,
                        int capacity) {
    int poles = 0;
    const KDat* prev = nullptr;
    for (const KDat* p = record.FirstPole; p; p = p->NextPole) {
        if (p->PrevPole != prev) ImportFail(target, "chain links broken");
        prev = p;
        if (CheckMembers(target, p) != p->MemberCount) ImportFail(target, "member count differs");
        ++poles;
    }
    if (poles > capacity) ImportFail(target, "more poles than the capacity");
    if (read) {
        EditDocument doc(*env.settings, env.glyphs->Head());
        LoadDocument(doc, record);
    }
    import::FreeImportedPoles(&record);
    if (record.FirstPole) ImportFail(target, "poles left after freeing");
}

} // namespace rk::fuzz
