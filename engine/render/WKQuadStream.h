#pragma once

#include "engine/base/wkTypes.h"

namespace wick {

// The vertex buffer a sprite drawn on its own draws from (one with a
// program of its own, or any with runs off; see WKSpriteRun). Each quad is
// written into the next slot of one buffer and drawn from there
// (glDrawArrays from 4 x slot): a draw from client memory would cost the
// driver a fresh upload and a new vertex layout every time. The stream's
// vertex-array object holds the attribute pointers, set once when it is
// made, so a series of such sprites binds it once (through the GL state
// cache) and each sprite then costs an upload of its 96 bytes and its draw.
//
// The slots are used as a ring: when the last one has been used the buffer
// is orphaned (given fresh storage, doubled up to a limit when one frame
// filled it all) and filling starts again at slot 0, so no write lands in
// storage a queued draw still reads. A new GL state (the cache invalidated,
// as when the director starts over, possibly on another context) makes the
// stream start afresh with new GL objects.
//
// Main thread only, with the GL context current.
class WKQuadStream {
public:
    static WKQuadStream* sharedQuadStream();

    // Writes the quad into the next slot, leaves the stream's vertex-array
    // object bound and returns the first vertex of the quad. -1 (nothing
    // bound) when no GL objects can be made.
    int push(const wkV3F_C4B_T2F_Quad& quad);

    unsigned int capacity() const { return m_capacity; }

private:
    WKQuadStream();
    bool makeObjects();
    void orphan();

    unsigned int m_vao;
    unsigned int m_buffer;
    unsigned int m_capacity;
    unsigned int m_next;
    // The frame in which filling started at slot 0.
    unsigned int m_filledFrom;
    unsigned int m_generation;
    bool m_made;
};

}  // namespace wick
