#pragma once

#include <cstdint>

namespace wick {

// Maps the 64-bit identities of live pointers (a touch device and finger,
// or the mouse) to small touch ids, lowest free first. A pointer that finds
// the table full is ignored for its whole life, as the engine ignores touches
// beyond what it can hold.
class SDLTouchIdMap {
public:
    static constexpr int kCapacity = 10;

    SDLTouchIdMap();

    // A new pointer: its small id, or -1 when the table is full or the
    // pointer is already live (a repeated begin).
    int begin(int64_t device, int64_t finger);
    // The small id of a live pointer, or -1.
    int find(int64_t device, int64_t finger) const;
    // Ends a live pointer: its small id (now free again), or -1.
    int end(int64_t device, int64_t finger);
    // Frees every id; the ids that were live, lowest first, go to out
    // (room for kCapacity); returns their count.
    int endAll(int* out);
    int liveCount() const;

private:
    struct Entry {
        bool live;
        int64_t device;
        int64_t finger;
    };
    Entry m_entries[kCapacity];
};

}  // namespace wick
