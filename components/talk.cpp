/*
 * Picture items start with an empty image drawn by AND; destruction splices the neighbours
 * together.
 */
#include "talk.h"

namespace rk {

talk::talk(std::uint8_t kind) : ObjType(kind) {
    if (kind == otImage) {
        Image = std::make_unique<QImage>();
        Fill = 0;
    }
}

talk::~talk() {
    if (Prev) Prev->Next = Next;
    if (Next) Next->Prev = Prev;
}

} // namespace rk
