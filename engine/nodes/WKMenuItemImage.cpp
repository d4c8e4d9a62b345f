/*
 * Turns up to three image file names into sprites and gives them to initWithNormalSprite, where
 * the inherited code adopts them as children. Both create functions lead through
 * initWithNormalImage and return an autoreleased item.
 */
#include "engine/nodes/WKMenuItemImage.h"

#include "engine/sprites/WKSprite.h"

namespace wick {

namespace {

// The image node for a file, or NULL when it cannot be loaded.
WKNode* imageNodeForFile(const char* file) { return WKSprite::createWithFile(file); }

}  // namespace

WKMenuItemImage::WKMenuItemImage() {}

WKMenuItemImage::~WKMenuItemImage() {}

WKMenuItemImage* WKMenuItemImage::create(const char* normalImage, const char* selectedImage, WKObject* target,
                                         SEL_MenuHandler selector) {
    return createWithDisabled(normalImage, selectedImage, nullptr, target, selector);
}

WKMenuItemImage* WKMenuItemImage::createWithDisabled(const char* normalImage, const char* selectedImage,
                                                     const char* disabledImage, WKObject* target,
                                                     SEL_MenuHandler selector) {
    WKMenuItemImage* pRet = new WKMenuItemImage();
    // The result needs no test: initWithNormalSprite returns true even when no image loads.
    pRet->initWithNormalImage(normalImage, selectedImage, disabledImage, target, selector);
    pRet->autorelease();
    return pRet;
}

// A new item still comes out enabled, because the base init runs as usual, but it has nothing to
// show.
bool WKMenuItemImage::init() { return initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr); }

bool WKMenuItemImage::initWithNormalImage(const char* normalImage, const char* selectedImage,
                                          const char* disabledImage, WKObject* target, SEL_MenuHandler selector) {
    // A NULL name is kept from the loader and travels on, like a failed load, as a NULL image.
    WKNode* pNormal = normalImage ? imageNodeForFile(normalImage) : nullptr;
    WKNode* pSelected = selectedImage ? imageNodeForFile(selectedImage) : nullptr;
    WKNode* pDisabled = disabledImage ? imageNodeForFile(disabledImage) : nullptr;
    return initWithNormalSprite(pNormal, pSelected, pDisabled, target, selector);
}

}  // namespace wick
