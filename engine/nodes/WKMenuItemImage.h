#pragma once

#include "engine/nodes/WKMenuItemSprite.h"

namespace wick {

// A sprite item whose images are loaded from image files. A file that cannot
// be loaded leaves its role empty; without a normal image the item's box is
// empty.
class WKMenuItemImage : public WKMenuItemSprite {
public:
    WKMenuItemImage();
    ~WKMenuItemImage() override;

    // Autoreleased; never NULL. Any file name may be NULL.
    static WKMenuItemImage* create(const char* normalImage, const char* selectedImage, WKObject* target = nullptr,
                                   SEL_MenuHandler selector = nullptr);
    static WKMenuItemImage* createWithDisabled(const char* normalImage, const char* selectedImage,
                                               const char* disabledImage, WKObject* target, SEL_MenuHandler selector);

    // No images, no callback.
    bool init() override;
    bool initWithNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                             WKObject* target, SEL_MenuHandler selector);
};

}  // namespace wick
