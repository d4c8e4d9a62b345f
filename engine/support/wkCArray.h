#pragma once

#include <climits>

namespace wick {

class WKObject;

// Growable block of retained object pointers; doubles when it must grow and
// never shrinks. Elements are never NULL.
struct wkArray {
    unsigned int num;
    unsigned int max;
    WKObject** arr;
};

wkArray* wkArrayNew(unsigned int capacity);
void wkArrayFree(wkArray*& arr);
void wkArrayDoubleCapacity(wkArray* arr);
void wkArrayEnsureExtraCapacity(wkArray* arr, unsigned int extra);
void wkArrayShrink(wkArray* arr);
unsigned int wkArrayGetIndexOfObject(wkArray* arr, WKObject* object);
bool wkArrayContainsObject(wkArray* arr, WKObject* object);
void wkArrayAppendObject(wkArray* arr, WKObject* object);
void wkArrayAppendObjectWithResize(wkArray* arr, WKObject* object);
void wkArrayInsertObjectAtIndex(wkArray* arr, WKObject* object, unsigned int index);
void wkArrayRemoveObjectAtIndex(wkArray* arr, unsigned int index, bool bReleaseObj = true);
void wkArrayRemoveObject(wkArray* arr, WKObject* object, bool bReleaseObj = true);
void wkArrayRemoveAllObjects(wkArray* arr);

// Growable block of plain pointers; values are not retained. A free slot is
// always kept after an append.
struct wkCArray {
    unsigned int num;
    unsigned int max;
    void** arr;
};

wkCArray* wkCArrayNew(unsigned int capacity);
void wkCArrayFree(wkCArray* arr);
void wkCArrayDoubleCapacity(wkCArray* arr);
void wkCArrayRemoveAllValues(wkCArray* arr);
bool wkCArrayContainsValue(wkCArray* arr, void* value);
unsigned int wkCArrayGetIndexOfValue(wkCArray* arr, void* value);
void wkCArrayAppendValue(wkCArray* arr, void* value);
void wkCArrayInsertValueAtIndex(wkCArray* arr, void* value, unsigned int index);
void wkCArrayRemoveValueAtIndex(wkCArray* arr, unsigned int index);
void wkCArrayRemoveValue(wkCArray* arr, void* value);

// Walk a retaining record from first to last; stops early at a NULL slot.
#define WK_ARRAY_FOREACH(__array__, __object__)                                                     \
    if ((__array__) && (__array__)->data->num > 0)                                                  \
        for (::wick::WKObject **__arr__ = (__array__)->data->arr,                                   \
                              **__end__ = (__array__)->data->arr + (__array__)->data->num - 1;      \
             __arr__ <= __end__ && (((__object__) = *__arr__) != nullptr); __arr__++)

// The cursor stays one past the element it reads, so it never points before the block.
#define WK_ARRAY_FOREACH_REVERSE(__array__, __object__)                                             \
    if ((__array__) && (__array__)->data->num > 0)                                                  \
        for (::wick::WKObject **__beg__ = (__array__)->data->arr,                                   \
                              **__arr__ = (__array__)->data->arr + (__array__)->data->num;          \
             __arr__ > __beg__ && (((__object__) = *(__arr__ - 1)) != nullptr); __arr__--)

}  // namespace wick
