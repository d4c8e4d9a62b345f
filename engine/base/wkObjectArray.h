#pragma once

#include <climits>

namespace wick {

class WKObject;

// The record behind WKArray, also used bare by the scheduler and the action
// manager. It lives with the object model rather than in support/ because it
// retains and releases what it holds.
//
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
