/*
 * Keeps an ordered list of raw pointers in a heap block that doubles as it fills. Append and
 * insert both leave num below max, and each relies on that free slot when it next writes. Lookups
 * scan from the front and compare addresses, and removal by value builds on them.
 */
#include "engine/support/wkCArray.h"

#include <cstdlib>
#include <cstring>

#include "engine/support/wkSupportAssert.h"

namespace wick {

wkCArray* wkCArrayNew(unsigned int capacity) {
    if (capacity == 0) {
        // Doubling a capacity of zero would stay at zero, so the block starts with one slot.
        capacity = 1;
    }
    wkCArray* arr = static_cast<wkCArray*>(std::malloc(sizeof(wkCArray)));
    arr->num = 0;
    arr->arr = static_cast<void**>(std::malloc(capacity * sizeof(void*)));
    arr->max = capacity;
    return arr;
}

void wkCArrayFree(wkCArray* arr) {
    if (arr == nullptr) {
        return;
    }
    wkCArrayRemoveAllValues(arr);
    std::free(arr->arr);
    std::free(arr);
}

void wkCArrayDoubleCapacity(wkCArray* arr) {
    arr->max *= 2;
    arr->arr = static_cast<void**>(std::realloc(arr->arr, arr->max * sizeof(void*)));
}

void wkCArrayRemoveAllValues(wkCArray* arr) {
    // The block and max stay as they are, so refilling needs no new allocation.
    arr->num = 0;
}

unsigned int wkCArrayGetIndexOfValue(wkCArray* arr, void* value) {
    for (unsigned int i = 0; i < arr->num; i++) {
        if (arr->arr[i] == value) {
            return i;
        }
    }
    return UINT_MAX;
}

bool wkCArrayContainsValue(wkCArray* arr, void* value) {
    return wkCArrayGetIndexOfValue(arr, value) != UINT_MAX;
}

void wkCArrayAppendValue(wkCArray* arr, void* value) {
    arr->arr[arr->num] = value;
    arr->num++;
    // With max 4, the fourth append fills slot 3 and then grows the block to 8.
    if (arr->num >= arr->max) {
        wkCArrayDoubleCapacity(arr);
    }
}

void wkCArrayInsertValueAtIndex(wkCArray* arr, void* value, unsigned int index) {
    wkSupportAssert(index <= arr->num, "index out of range in wkCArrayInsertValueAtIndex()");
    // Growth comes before the shift, because the memmove writes into slot num.
    if (arr->num + 1 == arr->max) {
        wkCArrayDoubleCapacity(arr);
    }
    unsigned int remaining = arr->num - index;
    // The ranges overlap, hence memmove; inserting at num shifts nothing.
    if (remaining > 0) {
        std::memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(void*) * remaining);
    }
    arr->num++;
    arr->arr[index] = value;
}

void wkCArrayRemoveValueAtIndex(wkCArray* arr, unsigned int index) {
    wkSupportAssert(index < arr->num, "index out of range in wkCArrayRemoveValueAtIndex()");
    // Removing index 1 of four sets last to 3 and copies slots 2 and 3 down, keeping the order.
    for (unsigned int last = --arr->num; index < last; index++) {
        arr->arr[index] = arr->arr[index + 1];
    }
}

void wkCArrayRemoveValue(wkCArray* arr, void* value) {
    // Only the first match goes; later duplicates stay, and an absent value changes nothing.
    unsigned int index = wkCArrayGetIndexOfValue(arr, value);
    if (index != UINT_MAX) {
        wkCArrayRemoveValueAtIndex(arr, index);
    }
}

}  // namespace wick
