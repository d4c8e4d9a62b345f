#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKArray;

// Holds pending references: an object autoreleased n times is listed n times.
class WKAutoreleasePool : public WKObject {
public:
    WKAutoreleasePool();
    ~WKAutoreleasePool() override;

    void addObject(WKObject* pObject);
    void removeObject(WKObject* pObject);
    // Drains: every count is lowered before any release, so an object that dies
    // here does not try to leave the pool that is draining it.
    void clear();
    unsigned int pendingCount() const;
    bool contains(WKObject* pObject) const;

private:
    WKArray* m_pManagedObjectArray;
};

}  // namespace wick
