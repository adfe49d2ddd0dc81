/*
 * Asks glibc's allocator to hand its unused heap pages back to the system.
 */
#include "platform/freeheap.h"

#include <malloc.h>

namespace rk {

void ReturnFreeHeap() {
    malloc_trim(0);
}

} // namespace rk
