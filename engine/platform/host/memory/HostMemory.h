#pragma once

namespace wick {

// The process's heap, as the platform's allocator keeps it.
//
// glibc's malloc keeps memory the program freed for its next allocations,
// resident, and raises the size it serves from the heap (rather than from
// mappings of their own) to the largest block freed so far: after one large
// picture or frame is let go, every later one of that size lands in the
// heap, and the holes a screen's pictures leave between blocks that live on
// stay resident. A long play that changes screens grows by that, with no
// plateau. giveBackFreed returns the whole free pages of every arena to the
// system (their contents dropped, their addresses kept).
class HostMemory {
public:
    // Gives the free pages of the heap back to the system; a few
    // milliseconds when tens of megabytes are free, so called at a quiet
    // moment (the director calls it after a frame that changed the scene).
    // Nothing where the allocator has no such call (the browser) or is
    // replaced (a sanitizer's).
    static void giveBackFreed();
    // The process's resident memory in bytes (the pages it holds in RAM);
    // -1 where the platform does not say.
    static long long residentBytes();
};

}  // namespace wick
