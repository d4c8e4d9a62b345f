#pragma once

#include "engine/render/wkGLStateCache.h"

namespace wick {

// GL objects of one kind kept for each of the last few generations of GL
// state (see wkGLStateCacheGeneration), so that an owner drawn in two
// contexts in turn finds its objects of each again instead of making new
// ones at every switch. Objects are only ever handed out under the
// generation that made them. Past `Count` generations the least lately used
// slot is given to the new one: its objects are forgotten, not deleted
// (their context is gone, or not current).
//
// `Objects` is a plain struct of names and bookkeeping, value-initialised
// for each new generation.
template <typename Objects, unsigned int Count = 4>
class WKGLContextSlots {
public:
    // The objects of the current generation, or null when none were made
    // under it.
    Objects* current() {
        const unsigned int generation = wkGLStateCacheGeneration();
        if (m_last && m_last->generation == generation) {
            return &m_last->objects;
        }
        for (Slot& slot : m_slots) {
            if (slot.generation == generation) {
                slot.lastUsed = ++m_uses;
                m_last = &slot;
                return &slot.objects;
            }
        }
        return nullptr;
    }

    // A fresh slot for the current generation, in place of whatever it held.
    Objects& makeCurrent() {
        const unsigned int generation = wkGLStateCacheGeneration();
        Slot* chosen = &m_slots[0];
        for (Slot& slot : m_slots) {
            if (slot.generation == generation) {
                chosen = &slot;
                break;
            }
            if (slot.lastUsed < chosen->lastUsed) {
                chosen = &slot;
            }
        }
        chosen->generation = generation;
        chosen->lastUsed = ++m_uses;
        chosen->objects = Objects();
        m_last = chosen;
        return chosen->objects;
    }

private:
    struct Slot {
        // 0: never used (no generation is 0).
        unsigned int generation = 0;
        unsigned int lastUsed = 0;
        Objects objects = Objects();
    };

    Slot m_slots[Count];
    Slot* m_last = nullptr;
    unsigned int m_uses = 0;
};

}  // namespace wick
