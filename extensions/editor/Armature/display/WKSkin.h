#pragma once

#include <string>

#include "engine/base/WKAffineTransform.h"
#include "engine/sprites/WKSprite.h"
#include "extensions/editor/Armature/datas/WKBaseData.h"

namespace wick {
namespace extension {

class WKArmature;
class WKBone;

// The sprite a bone shows. It never draws itself: its node transform is
// its placement within the bone (skin data) followed by the bone's
// transform to armature space, and the armature's draw pass has it append
// its quad to the armature's atlas for its texture, so that the skins of
// one sheet draw in one call. It holds a reference to that atlas.
class WKSkin : public WKSprite {
public:
    WKSkin();
    ~WKSkin() override;

    // Autoreleased; null when the initialisation fails. An empty skin shows
    // nothing and gets no atlas.
    static WKSkin* create();
    // Null for a frame the shared sprite-frame cache does not hold.
    static WKSkin* createWithSpriteFrameName(const char* spriteFrameName);

    bool initWithSpriteFrameName(const char* spriteFrameName) override;
    bool initWithFile(const char* fileName) override;

    virtual const WKBaseData& getSkinData() { return m_skinData; }
    // Scale, rotation and position within the bone.
    virtual void setSkinData(const WKBaseData& skinData);
    virtual WKBone* getBone() { return m_bone; }
    // Joins the bone and takes the atlas of its armature for the texture.
    virtual void setBone(WKBone* bone);
    virtual std::string getDisplayName() { return m_displayName; }

    // Node transform = skin placement followed by the bone's transform.
    void updateArmatureTransform();
    // Appends the quad (vertices at the origin while invisible) to the atlas.
    void updateTransform() override;
    // The transform to armature space, as updateArmatureTransform left it.
    WKAffineTransform nodeToParentTransform() override;
    WKAffineTransform nodeToWorldTransform() override;

    const WKAffineTransform& getSkinTransform() const { return m_skinTransform; }

private:
    WKSkin(const WKSkin&) = delete;
    WKSkin& operator=(const WKSkin&) = delete;

    void setAtlas(WKTextureAtlas* atlas);

    WKBaseData m_skinData;
    WKBone* m_bone;
    WKArmature* m_armature;
    WKAffineTransform m_skinTransform;
    std::string m_displayName;
};

}  // namespace extension
}  // namespace wick
