#include "FreedMemory.h"

// Any C library header says which library it is (__GLIBC__); the test below needs one first.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Blocks from this size up are mapped on their own: larger than any of the game's small
// objects, smaller than any picture.
constexpr int OWN_PAGES_FROM_BYTES = 256 * 1024;

} // namespace

void ReturnFreedPicturesToTheSystem()
{
#if defined(__GLIBC__)
    // A fixed threshold also stops the allocator from raising it each time such a block is
    // freed, which is what lets freed pictures' space pile up in its pools.
    mallopt(M_MMAP_THRESHOLD, OWN_PAGES_FROM_BYTES);
#endif
}
