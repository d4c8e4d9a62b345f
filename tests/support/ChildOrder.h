#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/nodes/WKNode.h"

namespace wktest {

// The order children have always been drawn and touched in, kept here as
// the reference a faster sort must match: an insertion sort by z, then
// order of arrival, moving a child only past one strictly after it.
inline std::vector<wick::WKNode*> insertionSorted(std::vector<wick::WKNode*> x) {
    for (size_t i = 1; i < x.size(); ++i) {
        wick::WKNode* temp = x[i];
        size_t j = i;
        while (j > 0 && (temp->getZOrder() < x[j - 1]->getZOrder() ||
                         (temp->getZOrder() == x[j - 1]->getZOrder() &&
                          temp->getOrderOfArrival() < x[j - 1]->getOrderOfArrival()))) {
            x[j] = x[j - 1];
            --j;
        }
        x[j] = temp;
    }
    return x;
}

// The nodes of a children array, in its order; none for a null array.
inline std::vector<wick::WKNode*> nodesOf(wick::WKArray* array) {
    std::vector<wick::WKNode*> nodes;
    for (unsigned int i = 0; array && i < array->count(); ++i) {
        nodes.push_back(static_cast<wick::WKNode*>(array->objectAtIndex(i)));
    }
    return nodes;
}

}  // namespace wktest
