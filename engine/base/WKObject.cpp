#include "engine/base/WKObject.h"

#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <typeinfo>

#include "engine/base/TypeInfo.h"
#include "engine/base/WKDataVisitor.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKPoolManager.h"
#include "engine/base/WKScriptEngineManager.h"

namespace wick {

WKObject* WKCopying::copyWithZone(WKZone*) {
    return nullptr;
}

WKObject::WKObject() : m_nLuaID(0), m_uReference(1), m_uAutoReleaseCount(0) {
    // Atomic: the audio engine may build its objects on a loader thread.
    static std::atomic<unsigned int> s_uObjectCount{0};
    m_uID = ++s_uObjectCount;
}

WKObject::~WKObject() {
    if (m_uAutoReleaseCount > 0) {
        WKPoolManager::sharedPoolManager()->removeObject(this);
    }
    WKScriptEngineProtocol* engine = WKScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine && (m_nLuaID != 0 || engine->getScriptType() == kScriptTypeJavascript)) {
        engine->removeScriptObject(this);
    }
}

void WKObject::retain() {
    ++m_uReference;
}

void WKObject::release() {
    --m_uReference;
    if (m_uReference == 0) {
        // Two comparisons on the last release only: a pool or a holder that
        // still lists the object would free it again or draw it after this.
        const char* role = nullptr;
        if (m_uAutoReleaseCount > 0) {
            releasedTooOften(nullptr, nullptr);
        } else if (const WKObject* holder = heldWithoutReference(&role)) {
            releasedTooOften(holder, role);
        }
        delete this;
    }
}

const WKObject* WKObject::heldWithoutReference(const char**) const {
    return nullptr;
}

namespace {

// The class of an object as its source names it: "WKSprite", without the
// engine's namespace.
std::string className(const WKObject* object) {
    return wkShortTypeName(typeid(*object));
}

}  // namespace

void WKObject::fixedUpdate(float) {
    // Only the scheduler calls this for an object that took fixed steps
    // without a fixedUpdate of its own (an override does not call it):
    // most often a misspelt or misdeclared override, so the world never
    // moves. Said once per class; the object steps on doing nothing.
    static std::set<std::string> s_named;
    const std::string name = className(this);
    if (s_named.insert(name).second) {
        WKLog("WARNING: scheduleFixedUpdate: %s (object %u) takes fixed steps, but %s has no fixedUpdate(float "
              "step) of its own: its steps do nothing (override fixedUpdate, or do not schedule it)",
              name.c_str(), m_uID, name.c_str());
    }
}

void WKObject::releasedTooOften(const WKObject* holder, const char* role) const {
    const std::string name = className(this);
    if (holder) {
        WKLog("%s (object %u) released once too often: its reference count reached 0 while %s, a %s (object %u), "
              "still holds it; stopping. Release only what you retained (create() hands out objects the pool "
              "releases, and a parent releases its children itself)",
              name.c_str(), m_uID, role ? role : "its holder", className(holder).c_str(), holder->m_uID);
    } else {
        WKLog("%s (object %u) released once too often: its reference count reached 0 while an autorelease pool "
              "still holds %u of its references; stopping. Release only what you retained (create() hands out "
              "objects the pool releases)",
              name.c_str(), m_uID, m_uAutoReleaseCount);
    }
    std::abort();
}

WKObject* WKObject::autorelease() {
    WKPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

WKObject* WKObject::copy() {
    return copyWithZone(nullptr);
}

bool WKObject::isEqual(const WKObject* pObject) {
    return this == pObject;
}

void WKObject::acceptVisitor(WKDataVisitor& visitor) {
    visitor.visitObject(this);
}

}  // namespace wick
