#include "engine/base/WKAutoreleasePool.h"

#include "engine/base/WKArray.h"

namespace wick {

WKAutoreleasePool::WKAutoreleasePool() {
    m_pManagedObjectArray = new WKArray();
    m_pManagedObjectArray->init();
}

WKAutoreleasePool::~WKAutoreleasePool() {
    // Drained, not just dropped: an object whose pending count stayed up
    // would count as released too often when the array lets it go.
    clear();
    WK_SAFE_DELETE(m_pManagedObjectArray);
}

void WKAutoreleasePool::addObject(WKObject* pObject) {
    m_pManagedObjectArray->addObject(pObject);
    ++(pObject->m_uAutoReleaseCount);
    pObject->release();
}

void WKAutoreleasePool::removeObject(WKObject* pObject) {
    for (unsigned int i = 0; i < pObject->m_uAutoReleaseCount; ++i) {
        m_pManagedObjectArray->removeObject(pObject, false);
    }
}

void WKAutoreleasePool::clear() {
    if (m_pManagedObjectArray->count() > 0) {
        WKObject* pObj = nullptr;
        WK_ARRAY_FOREACH_REVERSE(m_pManagedObjectArray, pObj) {
            --(pObj->m_uAutoReleaseCount);
        }
        m_pManagedObjectArray->removeAllObjects();
    }
}

unsigned int WKAutoreleasePool::pendingCount() const {
    return m_pManagedObjectArray->count();
}

bool WKAutoreleasePool::contains(WKObject* pObject) const {
    return m_pManagedObjectArray->containsObject(pObject);
}

}  // namespace wick
