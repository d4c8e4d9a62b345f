/*
 * Makes sprites, labels, batch nodes and menu items from file and frame names, logging a failed
 * load and answering it with an empty node that callers can position and scale without testing it.
 * Frame lookups read the shared sprite frame cache, so addFrames or addImageFrame has to run
 * before spriteWithFrame or frameItem asks for a name. frameOrImage works differently: it falls
 * back from the cache to an image file and returns null when both fail.
 */
#include "game/gameplay/GameplayArt.h"

#include "engine/base/WKLog.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKMenuItemImage.h"
#include "engine/nodes/WKMenuItemSprite.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

namespace {

wick::WKSprite* emptySprite() {
    return wick::WKSprite::create();
}

}  // namespace

wick::WKSprite* GameplayArt::spriteWithFile(const char* fileName) {
    if (wick::WKSprite* sprite = wick::WKSprite::createWithFile(fileName)) {
        return sprite;
    }
    wick::WKLog("image %s cannot be loaded; an empty sprite stands in", fileName);
    return emptySprite();
}

wick::WKSprite* GameplayArt::spriteWithFrame(const char* frameName) {
    // A name missing from the cache and a frame that yields no sprite both end at the same log
    // line and the same empty sprite.
    wick::WKSpriteFrame* frame = wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
    if (frame) {
        if (wick::WKSprite* sprite = wick::WKSprite::createWithSpriteFrame(frame)) {
            return sprite;
        }
    }
    wick::WKLog("frame %s is not in the frame cache; an empty sprite stands in", frameName);
    return emptySprite();
}

wick::WKLabelBMFont* GameplayArt::label(const char* text, const char* fontFile) {
    if (wick::WKLabelBMFont* label = wick::WKLabelBMFont::createWithString(text, fontFile)) {
        return label;
    }
    // The quoted strings are temporaries that live until the whole call ends, so their c_str
    // pointers hold while the message is written.
    wick::WKLog("font %s cannot be loaded; the label %s shows nothing", wick::HostQuote::quoted(fontFile).c_str(),
                wick::HostQuote::quoted(text).c_str());
    // A null font file keeps this second attempt from repeating the load that just failed.
    return wick::WKLabelBMFont::createWithString(text, nullptr);
}

wick::WKSpriteBatchNode* GameplayArt::batch(const char* imageFile, unsigned int capacity) {
    if (wick::WKSpriteBatchNode* node = wick::WKSpriteBatchNode::createWithFile(imageFile, capacity)) {
        return node;
    }
    wick::WKLog("image %s cannot be loaded; its batch node draws nothing", imageFile);
    wick::WKTexture2D* empty = new wick::WKTexture2D();
    // new leaves this function owning one reference. autorelease hands it to the pool, so the
    // texture is still alive when createWithTexture receives it and needs no release here.
    empty->autorelease();
    return wick::WKSpriteBatchNode::createWithTexture(empty, capacity);
}

wick::WKMenuItemImage* GameplayArt::imageItem(const char* normalFile, const char* selectedFile,
                                              wick::WKObject* target, wick::SEL_MenuHandler selector) {
    // The item is made first and its pictures are checked afterwards, each on its own, so one
    // missing file leaves the other picture in use.
    wick::WKMenuItemImage* item = wick::WKMenuItemImage::create(normalFile, selectedFile, target, selector);
    if (!item->getNormalImage()) {
        wick::WKLog("image %s cannot be loaded; an empty sprite stands in", normalFile);
        item->setNormalImage(emptySprite());
    }
    if (!item->getSelectedImage()) {
        wick::WKLog("image %s cannot be loaded; an empty sprite stands in", selectedFile);
        item->setSelectedImage(emptySprite());
    }
    return item;
}

wick::WKMenuItemSprite* GameplayArt::frameItem(const char* normalFrame, const char* selectedFrame,
                                               wick::WKObject* target, wick::SEL_MenuHandler selector) {
    // No check is needed here because spriteWithFrame has already replaced a missing frame.
    return wick::WKMenuItemSprite::create(spriteWithFrame(normalFrame), spriteWithFrame(selectedFrame), target,
                                          selector);
}

void GameplayArt::setSelectedOpacity(wick::WKMenuItemSprite* item, unsigned char opacity) {
    // A missing picture, or one that is not a sprite, makes the cast null and the item stays as it
    // is.
    if (wick::WKSprite* picture = dynamic_cast<wick::WKSprite*>(item->getSelectedImage())) {
        picture->setOpacity(opacity);
    }
}

void GameplayArt::addFrames(const char* plist) {
    wick::WKSpriteFrameCache* cache = wick::WKSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(plist);
    // Success is read back from the cache, so this test has to follow the load.
    if (!cache->isFileLoaded(plist)) {
        wick::WKLog("sprite sheet %s cannot be loaded; its frames are missing", plist);
    }
}

void GameplayArt::addImageFrame(const char* fileName, const wick::WKRect& rect) {
    wick::WKTextureCache* textures = wick::WKTextureCache::sharedTextureCache();
    wick::WKTexture2D* texture = textures->addImageQuietly(fileName);
    if (!texture) {
        wick::WKLog("image %s cannot be loaded (%s); no frame of it", fileName, textures->lastRefusal().c_str());
        return;
    }
    wick::WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        wick::WKSpriteFrame::createWithTexture(texture, rect), fileName);
}

wick::WKSpriteFrame* GameplayArt::frameOrImage(const char* name) {
    // The cache is asked first, so a cached frame hides an image file of the same name.
    if (wick::WKSpriteFrame* frame = wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name)) {
        return frame;
    }
    wick::WKTextureCache* textures = wick::WKTextureCache::sharedTextureCache();
    wick::WKTexture2D* texture = textures->addImageQuietly(name);
    if (!texture) {
        wick::WKLog("%s is neither a cached frame nor an image (%s); left out", name, textures->lastRefusal().c_str());
        return nullptr;
    }
    const wick::WKSize size = texture->getContentSize();
    // This frame is not added to the frame cache; a later call with the same name goes through the
    // texture cache again.
    return wick::WKSpriteFrame::createWithTexture(texture, wick::WKRect(0.0f, 0.0f, size.width, size.height));
}
