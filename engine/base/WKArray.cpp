/*
 * Wraps a growable block of object pointers in a reference-counted container, leaving growth and
 * most element bookkeeping to the wkArray functions. Every constructor goes through
 * initWithCapacity, so data points to a block before other methods read it. The static creators
 * hand back autoreleased arrays, while copyWithZone returns one that the caller owns. Index checks
 * are assertions, so callers must pass indices that are in range.
 */
#include "engine/base/WKArray.h"

#include <cstdarg>
#include <cstdlib>

#include "engine/base/WKDataVisitor.h"
#include "engine/base/WKLog.h"

namespace wick {

// data starts as null because initWithCapacity passes the previous block to wkArrayFree before
// making a new one.
WKArray::WKArray() : data(nullptr) {
    init();
}

WKArray::WKArray(unsigned int capacity) : data(nullptr) {
    initWithCapacity(capacity);
}

WKArray::~WKArray() {
    wkArrayFree(data);
}

WKArray* WKArray::create() {
    WKArray* pArray = new WKArray();
    pArray->autorelease();
    return pArray;
}

WKArray* WKArray::createWithObject(WKObject* pObject) {
    WKArray* pArray = new WKArray();
    if (pArray->initWithObject(pObject)) {
        pArray->autorelease();
        return pArray;
    }
    delete pArray;
    return nullptr;
}

// The argument list must end with a null WKObject pointer, which is what stops the loop. A null
// first argument gives no array at all.
WKArray* WKArray::create(WKObject* pObject, ...) {
    if (pObject == nullptr) {
        return nullptr;
    }
    WKArray* pArray = create();
    pArray->addObject(pObject);
    va_list args;
    va_start(args, pObject);
    for (WKObject* i = va_arg(args, WKObject*); i != nullptr; i = va_arg(args, WKObject*)) {
        pArray->addObject(i);
    }
    va_end(args);
    return pArray;
}

WKArray* WKArray::createWithCapacity(unsigned int capacity) {
    WKArray* pArray = new WKArray();
    pArray->initWithCapacity(capacity);
    pArray->autorelease();
    return pArray;
}

// The elements are duplicated as well; initWithArray is the way to share them.
WKArray* WKArray::createWithArray(WKArray* otherArray) {
    WKArray* pRet = static_cast<WKArray*>(otherArray->copy());
    pRet->autorelease();
    return pRet;
}

bool WKArray::init() {
    return initWithCapacity(1);
}

// A null object gives false but still leaves a valid empty array behind; createWithObject then
// deletes it.
bool WKArray::initWithObject(WKObject* pObject) {
    bool ret = initWithCapacity(1);
    if (ret && pObject) {
        addObject(pObject);
    }
    return ret && pObject != nullptr;
}

// Calling this on a filled array discards its contents, as the old block is freed first.
bool WKArray::initWithCapacity(unsigned int capacity) {
    wkArrayFree(data);
    data = wkArrayNew(capacity);
    return true;
}

// otherArray must be a different array, because this one's block is replaced before the elements
// are read.
bool WKArray::initWithArray(WKArray* otherArray) {
    if (!initWithCapacity(otherArray->data->num)) {
        return false;
    }
    addObjectsFromArray(otherArray);
    return true;
}

// An absent object gives UINT_MAX, the value that fastRemoveObject and exchangeObject test for.
unsigned int WKArray::indexOfObject(WKObject* object) const {
    return wkArrayGetIndexOfObject(data, object);
}

WKObject* WKArray::objectAtIndex(unsigned int index) {
    WKAssert(index < data->num, "index out of range in objectAtIndex()");
    return data->arr[index];
}

WKObject* WKArray::lastObject() {
    if (data->num > 0) {
        return data->arr[data->num - 1];
    }
    return nullptr;
}

WKObject* WKArray::randomObject() {
    if (data->num == 0) {
        return nullptr;
    }
    float r = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    // A draw of exactly 1 would index one past the end: with 4 elements, 4 * 1.0 is 4, while 4 *
    // 0.9 gives index 3. It is folded to 0.
    if (r == 1.0f) {
        r = 0.0f;
    }
    return data->arr[static_cast<unsigned int>(data->num * r)];
}

bool WKArray::containsObject(WKObject* object) const {
    return wkArrayContainsObject(data, object);
}

// Order matters, and elements are compared with isEqual, not by address. The count test first
// keeps every index valid in both arrays.
bool WKArray::isEqualToArray(WKArray* pOtherArray) {
    if (count() != pOtherArray->count()) {
        return false;
    }
    for (unsigned int i = 0; i < count(); i++) {
        if (!objectAtIndex(i)->isEqual(pOtherArray->objectAtIndex(i))) {
            return false;
        }
    }
    return true;
}

void WKArray::addObject(WKObject* object) {
    wkArrayAppendObjectWithResize(data, object);
}

void WKArray::addObjectsFromArray(WKArray* otherArray) {
    // Room for all new elements is made up front, because the append used in the loop is the one
    // without a resize. otherArray must not be this array, whose count would grow as the loop
    // reads it.
    wkArrayEnsureExtraCapacity(data, otherArray->data->num);
    for (unsigned int i = 0; i < otherArray->data->num; i++) {
        wkArrayAppendObject(data, otherArray->data->arr[i]);
    }
}

void WKArray::insertObject(WKObject* object, unsigned int index) {
    WKAssert(index <= data->num, "index out of range in insertObject()");
    wkArrayInsertObjectAtIndex(data, object, index);
}

void WKArray::removeLastObject(bool bReleaseObj) {
    // On an empty array the unsigned num - 1 would wrap to UINT_MAX.
    WKAssert(data->num > 0, "no objects added");
    wkArrayRemoveObjectAtIndex(data, data->num - 1, bReleaseObj);
}

void WKArray::removeObject(WKObject* object, bool bReleaseObj) {
    wkArrayRemoveObject(data, object, bReleaseObj);
}

void WKArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj) {
    WKAssert(index < data->num, "index out of range in removeObjectAtIndex()");
    wkArrayRemoveObjectAtIndex(data, index, bReleaseObj);
}

void WKArray::removeObjectsInArray(WKArray* otherArray) {
    for (unsigned int i = 0; i < otherArray->data->num; i++) {
        wkArrayRemoveObject(data, otherArray->data->arr[i]);
    }
}

void WKArray::removeAllObjects() {
    wkArrayRemoveAllObjects(data);
}

// Fills the gap with the last element instead of shifting the rest, so the order is not kept:
// removing index 1 from A, B, C, D leaves A, D, C. Use removeObjectAtIndex where order counts.
void WKArray::fastRemoveObjectAtIndex(unsigned int index) {
    WKAssert(index < data->num, "index out of range in fastRemoveObjectAtIndex()");
    data->arr[index]->release();
    unsigned int last = --data->num;
    data->arr[index] = data->arr[last];
}

void WKArray::fastRemoveObject(WKObject* object) {
    unsigned int index = wkArrayGetIndexOfObject(data, object);
    if (index != UINT_MAX) {
        fastRemoveObjectAtIndex(index);
    }
}

void WKArray::exchangeObject(WKObject* object1, WKObject* object2) {
    unsigned int index1 = wkArrayGetIndexOfObject(data, object1);
    unsigned int index2 = wkArrayGetIndexOfObject(data, object2);
    // Both objects must be present, otherwise neither moves.
    if (index1 == UINT_MAX || index2 == UINT_MAX) {
        return;
    }
    exchangeObjectAtIndex(index1, index2);
}

void WKArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2) {
    WKAssert(index1 < data->num && index2 < data->num, "index out of range in exchangeObjectAtIndex()");
    WKObject* tmp = data->arr[index1];
    data->arr[index1] = data->arr[index2];
    data->arr[index2] = tmp;
}

void WKArray::replaceObjectAtIndex(unsigned int uIndex, WKObject* pObject, bool bReleaseObject) {
    WKAssert(uIndex < data->num, "index out of range in replaceObjectAtIndex()");
    // Inserting first pushes the old element to uIndex + 1, where it is then removed: A, B, C with
    // X at 1 becomes A, X, B, C and then A, X, C. This order also keeps an object alive when it
    // replaces itself.
    wkArrayInsertObjectAtIndex(data, pObject, uIndex);
    wkArrayRemoveObjectAtIndex(data, uIndex + 1, bReleaseObject);
}

void WKArray::reverseObjects() {
    if (data->num > 1) {
        // Half the count, rounded down, is enough: 5 elements need the swaps 0 with 4 and 1 with
        // 3, and the middle one stays.
        unsigned int count = data->num / 2;
        unsigned int maxIndex = data->num - 1;
        for (unsigned int i = 0; i < count; i++) {
            exchangeObjectAtIndex(i, maxIndex);
            maxIndex--;
        }
    }
}

void WKArray::reduceMemoryFootprint() {
    wkArrayShrink(data);
}

// Copies each element, not just the pointers. An element that yields no copy is skipped, so the
// result can be shorter and later elements then sit at lower indices.
WKObject* WKArray::copyWithZone(WKZone*) {
    WKArray* pArray = new WKArray();
    pArray->initWithCapacity(data->num > 0 ? data->num : 1);
    for (unsigned int i = 0; i < data->num; i++) {
        WKObject* pTmpObj = data->arr[i]->copy();
        if (pTmpObj == nullptr) {
            // A NULL element would break every walk over the copy.
            WKLog("WKArray: the element at index %u cannot be copied; left out of the copy", i);
            continue;
        }
        pArray->addObject(pTmpObj);
        // copy() gave one reference and addObject took another; this drops the first, leaving the
        // new array as the holder.
        pTmpObj->release();
    }
    return pArray;
}

void WKArray::acceptVisitor(WKDataVisitor& visitor) {
    visitor.visit(this);
}

}  // namespace wick
