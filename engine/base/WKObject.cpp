#include "engine/base/WKObject.h"

#include <atomic>

#include "engine/base/WKDataVisitor.h"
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
        delete this;
    }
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
