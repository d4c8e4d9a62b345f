#pragma once

#include <cstddef>
#include <cstdint>

// The achievements of the game service. Each identifier is also the
// user-default key of its unlocked flag. Every threshold is met by equality,
// since each counter grows by one at a time. The table order is the order in
// which the run goes through them.
class AchievementTable {
public:
    enum Counter : int32_t {
        kCounterDistance = 0,
        kCounterKills = 1,
        kCounterJewels = 2,
    };

    struct Entry {
        const char* identifier;
        Counter counter;
        int32_t threshold;
        // Written when the achievement is reported; null for none.
        const char* logText;
    };

    static const Entry* entries();
    static size_t count();
};
