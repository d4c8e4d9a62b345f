#pragma once

#include "engine/nodes/WKMenuItem.h"

namespace wick {

// Tags of the image children of a sprite item.
enum {
    kNormalTag = 0x1,
    kSelectedTag = 0x2,
    kDisableTag = 0x3,
};

// A menu item that shows one of up to three image nodes (normal, selected,
// disabled) according to its state. Any node serves as an image; each is a
// child of the item anchored at (0, 0) so that it covers the item's box, and
// the item takes the normal image's content size. Colour and opacity given
// to the item cascade to its images.
class WKMenuItemSprite : public WKMenuItem {
public:
    WKMenuItemSprite();
    ~WKMenuItemSprite() override;

    // Autoreleased; never NULL. Any image may be NULL.
    static WKMenuItemSprite* create(WKNode* normalSprite, WKNode* selectedSprite, WKObject* target = nullptr,
                                    SEL_MenuHandler selector = nullptr);
    static WKMenuItemSprite* createWithDisabled(WKNode* normalSprite, WKNode* selectedSprite, WKNode* disabledSprite,
                                                WKObject* target, SEL_MenuHandler selector);

    bool initWithNormalSprite(WKNode* normalSprite, WKNode* selectedSprite, WKNode* disabledSprite,
                              WKObject* target, SEL_MenuHandler selector);

    virtual WKNode* getNormalImage();
    // The item's content size follows the normal image (zero without one).
    virtual void setNormalImage(WKNode* pImage);
    virtual WKNode* getSelectedImage();
    // The normal image is refused in this role.
    virtual void setSelectedImage(WKNode* pImage);
    virtual WKNode* getDisabledImage();
    // The normal image is refused in this role.
    virtual void setDisabledImage(WKNode* pImage);
    virtual void updateImagesVisibility();

    void selected() override;
    void unselected() override;
    void setEnabled(bool bEnabled) override;

protected:
    WKNode* m_pNormalImage;
    WKNode* m_pSelectedImage;
    WKNode* m_pDisabledImage;
};

}  // namespace wick
