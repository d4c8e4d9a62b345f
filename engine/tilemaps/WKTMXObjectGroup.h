#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {

class WKArray;
class WKDictionary;
class WKString;

// One object group of a TMX map: its name, its offset in pixels, its
// WKString properties, and its objects, each a WKDictionary of WKString
// values ("name", "type", "x", "y", "width", "height", "gid", the object's
// own properties, and for a polygon "points", a WKArray of {"x", "y"}
// dictionaries). "x" and "y" are in pixels with y counted up from the bottom
// of the map, the group's offset included.
class WKTMXObjectGroup : public WKObject {
public:
    WKTMXObjectGroup();
    ~WKTMXObjectGroup() override;

    virtual const WKPoint& getPositionOffset();
    virtual void setPositionOffset(const WKPoint& offset);
    // Never null.
    virtual WKDictionary* getProperties();
    // Retain the new container and release the old one; null is ignored.
    virtual void setProperties(WKDictionary* properties);
    // Never null.
    virtual WKArray* getObjects();
    virtual void setObjects(WKArray* objects);

    const std::string& getGroupName() const { return m_sGroupName; }
    void setGroupName(const std::string& name) { m_sGroupName = name; }

    // The group's property of that name, or null.
    WKString* propertyNamed(const char* propertyName);
    // The first object whose "name" is the given text, or null.
    WKDictionary* objectNamed(const char* objectName);

protected:
    WKPoint m_tPositionOffset;
    WKDictionary* m_pProperties;
    WKArray* m_pObjects;
    std::string m_sGroupName;
};

}  // namespace wick
