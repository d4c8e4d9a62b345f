#pragma once

#include "engine/base/WKObject.h"

namespace wick {

// The object a copyWithZone fills in: the one the zone carries (a subclass
// copying into it) or a new T, carried by a zone of our own so that the base
// classes' copies fill the same object.
template <class T>
class WKCopyInto {
public:
    explicit WKCopyInto(WKZone* pZone) : m_ownZone(nullptr) {
        if (pZone && pZone->m_pCopyObject) {
            m_pObject = static_cast<T*>(pZone->m_pCopyObject);
            m_pZone = pZone;
        } else {
            m_pObject = new T();
            m_ownZone.m_pCopyObject = m_pObject;
            m_pZone = &m_ownZone;
        }
    }
    WKCopyInto(const WKCopyInto&) = delete;
    WKCopyInto& operator=(const WKCopyInto&) = delete;

    T* object() const { return m_pObject; }
    WKZone* zone() { return m_pZone; }

private:
    WKZone m_ownZone;
    WKZone* m_pZone;
    T* m_pObject;
};

}  // namespace wick
