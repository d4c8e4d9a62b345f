/*
 * Wraps a std::set of pointers and pairs each membership with one reference: adding retains, while
 * removing or destroying the set releases. Iterators are those of the std::set itself, so removing
 * the element one stands on invalidates it.
 */
#include "engine/base/WKSet.h"

#include "engine/base/WKDataVisitor.h"

namespace wick {

WKSet::WKSet() : m_pSet(new std::set<WKObject*>) {}

// Copying the std::set copies only pointers, so the new set must take its own references for its
// destructor to give back.
WKSet::WKSet(const WKSet& rSetObject) : WKObject(), m_pSet(new std::set<WKObject*>(*rSetObject.m_pSet)) {
    for (WKObject* pObj : *m_pSet) {
        pObj->retain();
    }
}

WKSet::~WKSet() {
    for (WKObject* pObj : *m_pSet) {
        pObj->release();
    }
    delete m_pSet;
}

WKSet* WKSet::create() {
    WKSet* pRet = new WKSet();
    pRet->autorelease();
    return pRet;
}

WKSet* WKSet::copy() {
    return new WKSet(*this);
}

WKSet* WKSet::mutableCopy() {
    return copy();
}

int WKSet::count() const {
    return static_cast<int>(m_pSet->size());
}

void WKSet::addObject(WKObject* pObject) {
    // insert reports false for an element already held, which keeps a repeated add from taking a
    // second reference.
    if (pObject != nullptr && m_pSet->insert(pObject).second) {
        pObject->retain();
    }
}

void WKSet::removeObject(WKObject* pObject) {
    // Erased first, because the release may destroy the object.
    if (pObject != nullptr && m_pSet->erase(pObject) > 0) {
        pObject->release();
    }
}

bool WKSet::containsObject(WKObject* pObject) const {
    return m_pSet->find(pObject) != m_pSet->end();
}

WKSetIterator WKSet::begin() const {
    return m_pSet->begin();
}

WKSetIterator WKSet::end() const {
    return m_pSet->end();
}

WKObject* WKSet::anyObject() const {
    for (WKObject* pObj : *m_pSet) {
        if (pObj != nullptr) {
            return pObj;
        }
    }
    return nullptr;
}

void WKSet::acceptVisitor(WKDataVisitor& visitor) {
    visitor.visit(this);
}

}  // namespace wick
