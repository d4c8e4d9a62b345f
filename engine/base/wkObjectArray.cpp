/*
 * Keeps a growable block of object pointers, holding one reference to each element from its
 * insertion to its removal. The resizing and inserting calls make room first, then retain and
 * store; the plain append leaves the room to its caller. Removal closes the gap, so the elements
 * stay contiguous and in order from slot 0 to num - 1.
 */
#include "engine/base/wkObjectArray.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/WKLog.h"
#include "engine/base/WKObject.h"

namespace wick {

wkArray* wkArrayNew(unsigned int capacity) {
    // Growth works by doubling, and 0 doubled stays 0: wkArrayEnsureExtraCapacity() would then
    // loop forever.
    if (capacity == 0) {
        capacity = 1;
    }
    wkArray* arr = static_cast<wkArray*>(std::malloc(sizeof(wkArray)));
    arr->num = 0;
    arr->arr = static_cast<WKObject**>(std::calloc(capacity, sizeof(WKObject*)));
    arr->max = capacity;
    return arr;
}

void wkArrayFree(wkArray*& arr) {
    if (arr == nullptr) {
        return;
    }
    wkArrayRemoveAllObjects(arr);
    std::free(arr->arr);
    std::free(arr);
    arr = nullptr;
}

void wkArrayDoubleCapacity(wkArray* arr) {
    arr->max *= 2;
    arr->arr = static_cast<WKObject**>(std::realloc(arr->arr, arr->max * sizeof(WKObject*)));
}

void wkArrayEnsureExtraCapacity(wkArray* arr, unsigned int extra) {
    // With max 4, num 4 and extra 5, the capacity goes from 4 to 8 to 16, as 9 slots are needed.
    while (arr->max < arr->num + extra) {
        wkArrayDoubleCapacity(arr);
    }
}

void wkArrayShrink(wkArray* arr) {
    unsigned int newSize = arr->num > 0 ? arr->num : 1;
    if (arr->max > newSize) {
        arr->max = newSize;
        arr->arr = static_cast<WKObject**>(std::realloc(arr->arr, newSize * sizeof(WKObject*)));
    }
}

// Compares addresses, not contents, and gives the first match; UINT_MAX means absent.
unsigned int wkArrayGetIndexOfObject(wkArray* arr, WKObject* object) {
    for (unsigned int i = 0; i < arr->num; i++) {
        if (arr->arr[i] == object) {
            return i;
        }
    }
    return UINT_MAX;
}

bool wkArrayContainsObject(wkArray* arr, WKObject* object) {
    return wkArrayGetIndexOfObject(arr, object) != UINT_MAX;
}

// Does not check the capacity: the caller must have made sure that num is below max.
void wkArrayAppendObject(wkArray* arr, WKObject* object) {
    object->retain();
    arr->arr[arr->num] = object;
    arr->num++;
}

void wkArrayAppendObjectWithResize(wkArray* arr, WKObject* object) {
    wkArrayEnsureExtraCapacity(arr, 1);
    wkArrayAppendObject(arr, object);
}

void wkArrayInsertObjectAtIndex(wkArray* arr, WKObject* object, unsigned int index) {
    WKAssert(index <= arr->num, "index out of range in wkArrayInsertObjectAtIndex()");
    wkArrayEnsureExtraCapacity(arr, 1);
    // Inserting at 2 among 5 moves the 3 pointers in slots 2 to 4 up by one. An index equal to num
    // moves nothing and appends.
    unsigned int remaining = arr->num - index;
    if (remaining > 0) {
        std::memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(WKObject*) * remaining);
    }
    object->retain();
    arr->arr[index] = object;
    arr->num++;
}

// With bReleaseObj false the array's reference is not given up, and passes to the caller.
void wkArrayRemoveObjectAtIndex(wkArray* arr, unsigned int index, bool bReleaseObj) {
    WKAssert(index < arr->num, "index out of range in wkArrayRemoveObjectAtIndex()");
    // Released before it leaves the block: a destructor run by this release
    // still finds the element in place.
    if (bReleaseObj && arr->arr[index]) {
        arr->arr[index]->release();
    }
    // Lowered first, so that remaining counts just the elements after the gap: removing index 1 of
    // 5 gives 4 - 1 = 3.
    arr->num--;
    unsigned int remaining = arr->num - index;
    if (remaining > 0) {
        std::memmove(&arr->arr[index], &arr->arr[index + 1], remaining * sizeof(WKObject*));
    }
}

void wkArrayRemoveObject(wkArray* arr, WKObject* object, bool bReleaseObj) {
    unsigned int index = wkArrayGetIndexOfObject(arr, object);
    if (index != UINT_MAX) {
        wkArrayRemoveObjectAtIndex(arr, index, bReleaseObj);
    }
}

void wkArrayRemoveAllObjects(wkArray* arr) {
    while (arr->num > 0) {
        // The count drops before the release, so a destructor run by it no longer finds the
        // element within the array's range.
        arr->num--;
        arr->arr[arr->num]->release();
    }
}

}  // namespace wick
