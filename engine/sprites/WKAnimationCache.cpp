/*
 * Keeps animations in a dictionary by name behind one shared object made on first use. The
 * constructor leaves the dictionary null until init makes it, so adding, removing, finding and
 * counting each test for it first and otherwise do nothing, or give null or 0.
 */
#include "engine/sprites/WKAnimationCache.h"

#include "engine/base/WKDictionary.h"
#include "engine/sprites/WKAnimation.h"

namespace wick {

namespace {

WKAnimationCache* s_pSharedAnimationCache = nullptr;

}  // namespace

WKAnimationCache::WKAnimationCache() : m_pAnimations(nullptr) {}

WKAnimationCache::~WKAnimationCache() { WK_SAFE_RELEASE(m_pAnimations); }

WKAnimationCache* WKAnimationCache::sharedAnimationCache() {
    if (!s_pSharedAnimationCache) {
        // Published before init, like every shared service.
        s_pSharedAnimationCache = new WKAnimationCache();
        s_pSharedAnimationCache->init();
    }
    return s_pSharedAnimationCache;
}

void WKAnimationCache::purgeSharedAnimationCache() { WK_SAFE_RELEASE_NULL(s_pSharedAnimationCache); }

bool WKAnimationCache::init() {
    // A repeated init drops the old table and starts with an empty one.
    WK_SAFE_RELEASE(m_pAnimations);
    m_pAnimations = new WKDictionary();
    return true;
}

void WKAnimationCache::addAnimation(WKAnimation* animation, const char* name) {
    if (!animation || !name || !m_pAnimations) {
        return;
    }
    m_pAnimations->setObject(animation, name);
}

void WKAnimationCache::removeAnimationByName(const char* name) {
    if (!name || !m_pAnimations) {
        return;
    }
    m_pAnimations->removeObjectForKey(name);
}

WKAnimation* WKAnimationCache::animationByName(const char* name) {
    if (!name || !m_pAnimations) {
        return nullptr;
    }
    // The cast is unchecked; it holds because addAnimation, the only place here that fills the
    // table, takes nothing but animations.
    return static_cast<WKAnimation*>(m_pAnimations->objectForKey(name));
}

unsigned int WKAnimationCache::getAnimationCount() const { return m_pAnimations ? m_pAnimations->count() : 0; }

}  // namespace wick
