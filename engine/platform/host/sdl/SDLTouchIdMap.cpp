/*
 * Uses an entry's index as the touch id, so ids run from 0 to 9, begin() hands out the lowest
 * index not live, and ending a pointer makes its index free for the next one.
 */
#include "engine/platform/host/sdl/SDLTouchIdMap.h"

namespace wick {

SDLTouchIdMap::SDLTouchIdMap() {
    for (Entry& e : m_entries) {
        e = Entry{false, 0, 0};
    }
}

int SDLTouchIdMap::begin(int64_t device, int64_t finger) {
    if (find(device, finger) >= 0) {
        return -1;
    }
    for (int i = 0; i < kCapacity; ++i) {
        if (!m_entries[i].live) {
            m_entries[i] = Entry{true, device, finger};
            return i;
        }
    }
    return -1;
}

int SDLTouchIdMap::find(int64_t device, int64_t finger) const {
    for (int i = 0; i < kCapacity; ++i) {
        const Entry& e = m_entries[i];
        if (e.live && e.device == device && e.finger == finger) {
            return i;
        }
    }
    return -1;
}

int SDLTouchIdMap::end(int64_t device, int64_t finger) {
    int id = find(device, finger);
    if (id >= 0) {
        // Just the flag is cleared: the old device and finger stay in the entry, which is why
        // find() tests live before it compares them.
        m_entries[id].live = false;
    }
    return id;
}

int SDLTouchIdMap::endAll(int* out) {
    int n = 0;
    for (int i = 0; i < kCapacity; ++i) {
        if (m_entries[i].live) {
            m_entries[i].live = false;
            out[n++] = i;
        }
    }
    return n;
}

int SDLTouchIdMap::liveCount() const {
    int n = 0;
    for (const Entry& e : m_entries) {
        n += e.live ? 1 : 0;
    }
    return n;
}

}  // namespace wick
