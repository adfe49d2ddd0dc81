/*
 * Owns one NextPole-linked chain of detached poles. SetClipboardPoles replaces it, ClearClipboard
 * and the destructor free it, and the counts walk it.
 */
#include "app/editor/logic/poleclipboard.h"

namespace rk {

PoleClipboard::~PoleClipboard() {
    ClearClipboard();
}

void PoleClipboard::ClearClipboard() {
    KDat* pole = first_;
    first_ = nullptr;
    while (pole) {
        KDat* next = pole->NextPole;
        // Unlinked first, so the destructor touches no neighbour.
        pole->PrevPole = nullptr;
        pole->NextPole = nullptr;
        delete pole; // a group pole frees its members
        pole = next;
    }
}

void PoleClipboard::SetClipboardPoles(KDat* first) {
    // Storing the chain already held does nothing; clearing would free it.
    if (first == first_) return;
    ClearClipboard();
    if (first) first->PrevPole = nullptr;
    first_ = first;
}

int PoleClipboard::PoleCount() const {
    int n = 0;
    for (const KDat* p = first_; p; p = p->NextPole)
        ++n;
    return n;
}

int PoleClipboard::LeafCount() const {
    int n = 0;
    for (const KDat* p = first_; p; p = p->NextPole)
        n += p->MemberCount > 1 ? p->MemberCount : 1;
    return n;
}

} // namespace rk
