/*
 * Bundles a display's description, node and collider detector, any of which may be null. The three
 * setters share one helper that swaps references, and the destructor drops those still held.
 */
#include "extensions/editor/Armature/display/WKDecorativeDisplay.h"

#include "engine/nodes/WKNode.h"
#include "extensions/editor/Armature/datas/WKDisplayData.h"
#include "extensions/editor/Armature/physics/WKColliderDetector.h"

namespace wick {
namespace extension {

namespace {

// Retains the new value before releasing the old: if both are the same object and this field holds
// its last reference, releasing first would destroy it.
template <typename T>
void replaceRetained(T*& field, T* value) {
    WK_SAFE_RETAIN(value);
    WK_SAFE_RELEASE(field);
    field = value;
}

}  // namespace

WKDecorativeDisplay::WKDecorativeDisplay() : m_display(nullptr), m_displayData(nullptr), m_colliderDetector(nullptr) {}

WKDecorativeDisplay::~WKDecorativeDisplay() {
    WK_SAFE_RELEASE_NULL(m_display);
    WK_SAFE_RELEASE_NULL(m_displayData);
    WK_SAFE_RELEASE_NULL(m_colliderDetector);
}

WKDecorativeDisplay* WKDecorativeDisplay::create() {
    WKDecorativeDisplay* display = new WKDecorativeDisplay();
    display->init();
    // The creation reference goes to the autorelease pool, so a caller that keeps the entry must
    // retain it or add it to an array.
    display->autorelease();
    return display;
}

bool WKDecorativeDisplay::init() { return true; }

void WKDecorativeDisplay::setDisplay(WKNode* display) { replaceRetained(m_display, display); }

void WKDecorativeDisplay::setDisplayData(WKDisplayData* displayData) { replaceRetained(m_displayData, displayData); }

void WKDecorativeDisplay::setColliderDetector(WKColliderDetector* colliderDetector) {
    replaceRetained(m_colliderDetector, colliderDetector);
}

}  // namespace extension
}  // namespace wick
