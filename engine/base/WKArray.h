#pragma once

#include "engine/base/WKObject.h"
#include "engine/base/wkObjectArray.h"

namespace wick {

// Ordered container of retained objects over a growable block. Indices are
// the caller's to keep in range (checked by assertion in debug builds only).
// An array must not gain or lose elements while a loop walks it.
class WKArray : public WKObject {
public:
    WKArray();
    explicit WKArray(unsigned int capacity);
    ~WKArray() override;

    static WKArray* create();
    static WKArray* create(WKObject* pObject, ...);
    static WKArray* createWithObject(WKObject* pObject);
    static WKArray* createWithCapacity(unsigned int capacity);
    static WKArray* createWithArray(WKArray* otherArray);

    bool init();
    bool initWithObject(WKObject* pObject);
    bool initWithCapacity(unsigned int capacity);
    bool initWithArray(WKArray* otherArray);

    unsigned int count() const { return data->num; }
    unsigned int capacity() const { return data->max; }
    unsigned int indexOfObject(WKObject* object) const;
    WKObject* objectAtIndex(unsigned int index);
    WKObject* lastObject();
    WKObject* randomObject();
    bool containsObject(WKObject* object) const;
    bool isEqualToArray(WKArray* pOtherArray);

    void addObject(WKObject* object);
    void addObjectsFromArray(WKArray* otherArray);
    void insertObject(WKObject* object, unsigned int index);
    void removeLastObject(bool bReleaseObj = true);
    void removeObject(WKObject* object, bool bReleaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true);
    void removeObjectsInArray(WKArray* otherArray);
    void removeAllObjects();
    void fastRemoveObject(WKObject* object);
    void fastRemoveObjectAtIndex(unsigned int index);
    void exchangeObject(WKObject* object1, WKObject* object2);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    void replaceObjectAtIndex(unsigned int uIndex, WKObject* pObject, bool bReleaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint();

    WKObject* copyWithZone(WKZone* pZone) override;
    void acceptVisitor(WKDataVisitor& visitor) override;

    wkArray* data;
};

}  // namespace wick
