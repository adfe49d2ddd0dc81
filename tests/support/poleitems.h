#pragma once
// Counting a pole's drawing items by their line tag.
#include "document/kdat.h"

namespace rk::test {

inline int CountTagged(const KDat& pole, int tag) {
    int n = 0;
    for (const talk* t = pole.GetFastTalk(); t; t = t->Next)
        n += t->LineTag == tag;
    return n;
}

inline int CountTagged(const KDat* pole, int tag) {
    return CountTagged(*pole, tag);
}

} // namespace rk::test
