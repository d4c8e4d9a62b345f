#pragma once

#include "engine/base/WKObject.h"

namespace wick {

// Input delegates are plain interfaces, but every delegate in the engine is
// a node: a dispatcher keeps one that is a WKObject alive while it is
// registered, and holds any other as a plain pointer.
template <class Delegate>
void wkRetainDelegate(Delegate* delegate) {
    if (WKObject* object = dynamic_cast<WKObject*>(delegate)) {
        object->retain();
    }
}

template <class Delegate>
void wkReleaseDelegate(Delegate* delegate) {
    if (WKObject* object = dynamic_cast<WKObject*>(delegate)) {
        object->release();
    }
}

}  // namespace wick
