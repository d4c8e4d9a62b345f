#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKAnimation;
class WKDictionary;

// The process-wide table of animations by name, made on the first call of
// sharedAnimationCache and released by purgeSharedAnimationCache (the
// director's purge). It retains what it stores; lookups do not retain.
class WKAnimationCache : public WKObject {
public:
    WKAnimationCache();
    ~WKAnimationCache() override;

    static WKAnimationCache* sharedAnimationCache();
    // Releases the shared cache; the next sharedAnimationCache makes a new,
    // empty one.
    static void purgeSharedAnimationCache();

    // A new empty table.
    bool init();

    // Stores the animation under the name, replacing what was stored there.
    // A null animation or name is ignored.
    void addAnimation(WKAnimation* animation, const char* name);
    // Nothing when the name is not stored.
    void removeAnimationByName(const char* name);
    // Null when the name is not stored.
    WKAnimation* animationByName(const char* name);

    unsigned int getAnimationCount() const;

private:
    WKDictionary* m_pAnimations;
};

}  // namespace wick
