/*
 * Keeps the property dictionary and object array of a group and searches them by name. Both
 * containers exist from construction and the setters turn null away, so the look-ups use them
 * unchecked. Look-up results are not retained for the caller.
 */
#include "engine/tilemaps/WKTMXObjectGroup.h"

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"

namespace wick {

WKTMXObjectGroup::WKTMXObjectGroup() : m_pProperties(new WKDictionary()), m_pObjects(new WKArray()) {}

WKTMXObjectGroup::~WKTMXObjectGroup() {
    WK_SAFE_RELEASE(m_pProperties);
    WK_SAFE_RELEASE(m_pObjects);
}

const WKPoint& WKTMXObjectGroup::getPositionOffset() { return m_tPositionOffset; }
void WKTMXObjectGroup::setPositionOffset(const WKPoint& offset) { m_tPositionOffset = offset; }

WKDictionary* WKTMXObjectGroup::getProperties() { return m_pProperties; }

void WKTMXObjectGroup::setProperties(WKDictionary* properties) {
    if (!properties) {
        return;
    }
    // Retaining first keeps the container alive when the one passed in is the one already held.
    properties->retain();
    WK_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

WKArray* WKTMXObjectGroup::getObjects() { return m_pObjects; }

void WKTMXObjectGroup::setObjects(WKArray* objects) {
    if (!objects) {
        return;
    }
    objects->retain();
    WK_SAFE_RELEASE(m_pObjects);
    m_pObjects = objects;
}

WKString* WKTMXObjectGroup::propertyNamed(const char* propertyName) {
    if (!propertyName) {
        return nullptr;
    }
    // A value that is not a WKString gives null, just as a missing one does.
    return dynamic_cast<WKString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

WKDictionary* WKTMXObjectGroup::objectNamed(const char* objectName) {
    if (!objectName) {
        return nullptr;
    }
    for (unsigned int i = 0; i < m_pObjects->count(); ++i) {
        WKDictionary* object = dynamic_cast<WKDictionary*>(m_pObjects->objectAtIndex(i));
        if (!object) {
            continue;
        }
        WKString* name = dynamic_cast<WKString*>(object->objectForKey(std::string("name")));
        // The match is exact and case-sensitive; an object without a WKString name is passed over,
        // even when the name sought is empty.
        if (name && name->m_sString == objectName) {
            return object;
        }
    }
    return nullptr;
}

}  // namespace wick
