// An import plug-in for the host's tests. The file it is asked to read says
// what it does, one word and a number:
//   "ok N"     N poles with the texts "P1".."PN"
//   "fail"     makes two poles, then reports that it did not read the file
//   "group"    a group pole of two members, then a plain pole
//   "print"    one pole, PrintAfterLoad 1 and the name "NAMED"
//   "null"     success without any pole
//   "chain N"  the first record and N further records, one pole each
//   "loop"     two records whose Next pointers point at each other
//   "badtype"  one pole in a record of work type 9
//   "throw"    an exception thrown inside the plug-in (and caught there)
//   "escape"   an exception that leaves LoadRkData, as no plug-in may let it
//   "widths N X"  one pole "P1", the texts "X1".."XN" measured in the
//              default font first, as the CSV plug-in measures its texts to
//              widen its poles
// Variants (compile definitions) change the info it gives and what it
// exports. Besides the four exports it shows the tests its counters.
#include "document/kdat.h"
#include "document/pluginapi.h"
#include "platform/font.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#ifndef RK_TESTPLUGIN_MASK
#define RK_TESTPLUGIN_MASK "*.TST"
#endif
#ifndef RK_TESTPLUGIN_DESCRIPTION
#define RK_TESTPLUGIN_DESCRIPTION "Test"
#endif

namespace {

int livePoles = 0;
int liveRecords = 0; // further records the plug-in allocated
int loadCalls = 0;
int freeCalls = 0;        // for the host's records
int furtherFreeCalls = 0; // for the plug-in's own further records
std::set<rk::PluginData*> ownRecords;

struct CountedPole : rk::KDat {
    CountedPole() { ++livePoles; }
    ~CountedPole() override { --livePoles; }
};

rk::KDat* MakePole(const std::string& text) {
    auto* pole = new CountedPole;
    pole->Width = 120;
    pole->Height = 48;
    pole->Pitch = 15;
    pole->AddPoleText(text.c_str())->LineTag = rk::tagLine1;
    pole->NotActive();
    return pole;
}

void Chain(rk::PluginData* record, int poles, const std::string& prefix) {
    rk::KDat* last = nullptr;
    for (int i = 1; i <= poles; ++i) {
        rk::KDat* pole = MakePole(prefix + std::to_string(i));
        if (last) {
            last->NextPole = pole;
            pole->PrevPole = last;
        } else {
            record->FirstPole = pole;
        }
        last = pole;
    }
}

rk::PluginData* FurtherRecord(int index) {
    auto* record = new rk::PluginData;
    ++liveRecords;
    ownRecords.insert(record);
    Chain(record, 1, "R" + std::to_string(index) + "-");
    return record;
}

// Unused in the variant without FreeRkPlugin.
[[maybe_unused]] void FreePoles(rk::PluginData* record) {
    while (rk::KDat* pole = record->FirstPole) {
        record->FirstPole = pole->NextPole;
        delete pole; // unlinks it and destroys its members
    }
    delete record->InfoPole;
    record->InfoPole = nullptr;
}

int Load(const char* path, rk::PluginData* record) {
    std::ifstream in(path);
    std::string word;
    int count = 0;
    in >> word >> count;
#ifdef RK_TESTPLUGIN_ACCEPT_ALL
    Chain(record, 1, "B");
    return 0;
#endif
    if (word == "ok") {
        Chain(record, count, "P");
        record->PoleCount = count;
        return 0;
    }
    if (word == "fail") {
        Chain(record, 2, "F");
        return 1;
    }
    if (word == "group") {
        rk::KDat* group = MakePole("G");
        rk::KDat* a = MakePole("M1");
        rk::KDat* b = MakePole("M2");
        a->NextPole = b;
        b->PrevPole = a;
        group->FirstMember = a;
        group->MemberCount = 2;
        rk::KDat* plain = MakePole("P");
        group->NextPole = plain;
        plain->PrevPole = group;
        record->FirstPole = group;
        return 0;
    }
    if (word == "print") {
        Chain(record, 1, "P");
        record->PrintAfterLoad = 1;
        std::strcpy(record->Name, "NAMED");
        return 0;
    }
    if (word == "widths") {
        std::string prefix;
        in >> prefix;
        for (int i = 1; i <= count; ++i)
            rk::TextWidth(rk::TFont(), prefix + std::to_string(i));
        Chain(record, 1, "P");
        return 0;
    }
    if (word == "null") return 0;
    if (word == "chain") {
        Chain(record, 1, "R0-");
        rk::PluginData* last = record;
        for (int i = 1; i <= count; ++i)
            last = last->Next = FurtherRecord(i);
        return 0;
    }
    if (word == "loop") {
        Chain(record, 1, "R0-");
        record->Next = FurtherRecord(1);
        record->Next->Next = record;
        return 0;
    }
    if (word == "badtype") {
        Chain(record, 1, "P");
        record->WorkType = 9;
        return 0;
    }
    if (word == "throw") throw std::runtime_error("unreadable");
    if (word == "escape") {
        Chain(record, 1, "E");
        throw std::logic_error("escape");
    }
    return 2;
}

} // namespace

RK_PLUGIN_EXPORT int TestPluginCounters(int* poles, int* records, int* loads, int* frees, int* furtherFrees) {
    *poles = livePoles;
    *records = liveRecords;
    *loads = loadCalls;
    *frees = freeCalls;
    *furtherFrees = furtherFreeCalls;
    return 0;
}

#ifndef RK_TESTPLUGIN_NO_INFO
RK_PLUGIN_EXPORT int GetPluginInfo(rk::ImportInfo* info) {
    if (!info) return -1;
    std::snprintf(info->Mask, sizeof info->Mask, "%s", RK_TESTPLUGIN_MASK);
    std::snprintf(info->Description, sizeof info->Description, "%s", RK_TESTPLUGIN_DESCRIPTION);
    info->HasOptions = 1;
#ifdef RK_TESTPLUGIN_REFUSE
    return 1;
#else
    return 0;
#endif
}
#endif

RK_PLUGIN_EXPORT int LoadRkData(const char* path, rk::PluginData* record) {
    ++loadCalls;
    try {
        return Load(path, record);
    } catch (const std::logic_error&) {
        throw;
    } catch (...) {
        return 3;
    }
}

#ifndef RK_TESTPLUGIN_NO_FREE
RK_PLUGIN_EXPORT int FreeRkPlugin(rk::PluginData* record) {
    if (!record) return 0;
    FreePoles(record);
    if (ownRecords.count(record)) {
        ++furtherFreeCalls;
        return 0;
    }
    ++freeCalls;
    // The host's first record comes last: the further records are the
    // plug-in's own and go now.
    for (rk::PluginData* next = record->Next; next && ownRecords.erase(next);) {
        rk::PluginData* after = next->Next;
        FreePoles(next);
        delete next;
        --liveRecords;
        next = after;
    }
    record->Next = nullptr;
    return 0;
}
#endif

RK_PLUGIN_EXPORT int ShowReadOptions() {
    return 0;
}
