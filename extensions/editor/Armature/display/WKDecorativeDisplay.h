#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKNode;

namespace extension {

class WKColliderDetector;
class WKDisplayData;

// One entry of a bone's display list: the display's description, the node
// made from it (null when it could not be made) and, for a sprite whose
// texture has contours, its collider detector. Holds a reference to each.
class WKDecorativeDisplay : public WKObject {
public:
    WKDecorativeDisplay();
    ~WKDecorativeDisplay() override;

    // Autoreleased.
    static WKDecorativeDisplay* create();

    virtual bool init();
    virtual WKNode* getDisplay() { return m_display; }
    virtual void setDisplay(WKNode* display);
    virtual WKDisplayData* getDisplayData() { return m_displayData; }
    virtual void setDisplayData(WKDisplayData* displayData);
    virtual WKColliderDetector* getColliderDetector() { return m_colliderDetector; }
    virtual void setColliderDetector(WKColliderDetector* colliderDetector);

private:
    WKDecorativeDisplay(const WKDecorativeDisplay&) = delete;
    WKDecorativeDisplay& operator=(const WKDecorativeDisplay&) = delete;

    WKNode* m_display;
    WKDisplayData* m_displayData;
    WKColliderDetector* m_colliderDetector;
};

}  // namespace extension
}  // namespace wick
