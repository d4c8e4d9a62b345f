#pragma once

#include <set>

#include "engine/base/WKObject.h"

namespace wick {

typedef std::set<WKObject*>::iterator WKSetIterator;

// Unordered collection of retained objects, walked in address order (not
// insertion order). Each element is held once; NULL is never an element.
class WKSet : public WKObject {
public:
    WKSet();
    WKSet(const WKSet& rSetObject);
    ~WKSet() override;

    WKSet& operator=(const WKSet&) = delete;

    static WKSet* create();

    // A new set holding the same elements (each retained again), owned by the caller.
    WKSet* copy();
    WKSet* mutableCopy();

    int count() const;
    // Adding an element already held, or NULL, changes nothing.
    void addObject(WKObject* pObject);
    // Removing something that is not an element changes nothing.
    void removeObject(WKObject* pObject);
    bool containsObject(WKObject* pObject) const;
    WKSetIterator begin() const;
    WKSetIterator end() const;
    // The element at the lowest address, or NULL when empty.
    WKObject* anyObject() const;

    void acceptVisitor(WKDataVisitor& visitor) override;

private:
    std::set<WKObject*>* m_pSet;
};

}  // namespace wick
