/*
 * Keeps the stack of autorelease pools that WKObject::autorelease feeds through addObject. The
 * stack array owns the pools, while m_pCurReleasePool is a borrowed pointer to the top one, which
 * push and pop keep in step. The first object added creates the bottom pool, so no push is needed
 * beforehand.
 */
#include "engine/base/WKPoolManager.h"

#include "engine/base/WKArray.h"
#include "engine/base/WKAutoreleasePool.h"

namespace wick {

static WKPoolManager* s_pPoolManager = nullptr;

WKPoolManager* WKPoolManager::sharedPoolManager() {
    if (s_pPoolManager == nullptr) {
        s_pPoolManager = new WKPoolManager();
    }
    return s_pPoolManager;
}

void WKPoolManager::purgePoolManager() {
    WKPoolManager* manager = s_pPoolManager;
    // Cleared before the delete, so a destructor that asks for the shared manager while the pools
    // drain gets a new one, not the one being destroyed.
    s_pPoolManager = nullptr;
    delete manager;
}

WKPoolManager::WKPoolManager() : m_pCurReleasePool(nullptr) {
    m_pReleasePoolStack = new WKArray();
    m_pReleasePoolStack->init();
}

WKPoolManager::~WKPoolManager() {
    finalize();
    m_pCurReleasePool = nullptr;
    if (m_pReleasePoolStack->count() > 0) {
        m_pReleasePoolStack->removeObjectAtIndex(0);
    }
    WK_SAFE_DELETE(m_pReleasePoolStack);
}

void WKPoolManager::finalize() {
    if (m_pReleasePoolStack->count() > 0) {
        WKObject* pObj = nullptr;
        WK_ARRAY_FOREACH(m_pReleasePoolStack, pObj) {
            static_cast<WKAutoreleasePool*>(pObj)->clear();
        }
    }
}

void WKPoolManager::push() {
    WKAutoreleasePool* pPool = new WKAutoreleasePool();
    m_pCurReleasePool = pPool;
    m_pReleasePoolStack->addObject(pPool);
    // The array holds its own reference; dropping the creator's leaves the stack as owner.
    pPool->release();
}

void WKPoolManager::pop() {
    if (!m_pCurReleasePool) {
        return;
    }
    unsigned int nCount = m_pReleasePoolStack->count();
    m_pCurReleasePool->clear();
    // With three pools, index 2 is removed and index 1 becomes current; a lone pool stays current
    // for reuse.
    if (nCount > 1) {
        m_pReleasePoolStack->removeObjectAtIndex(nCount - 1);
        m_pCurReleasePool = static_cast<WKAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(nCount - 2));
    }
}

void WKPoolManager::removeObject(WKObject* pObject) {
    if (m_pCurReleasePool) {
        m_pCurReleasePool->removeObject(pObject);
    }
}

void WKPoolManager::addObject(WKObject* pObject) {
    getCurReleasePool()->addObject(pObject);
}

WKAutoreleasePool* WKPoolManager::getCurReleasePool() {
    if (!m_pCurReleasePool) {
        push();
    }
    return m_pCurReleasePool;
}

unsigned int WKPoolManager::poolCount() const {
    return m_pReleasePoolStack->count();
}

}  // namespace wick
