#pragma once

#include <climits>

namespace wick {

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

}  // namespace wick
