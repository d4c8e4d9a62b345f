/*
 * Hit test done in the sprite's own space, so rotation and scale need no handling in the
 * comparison; a null sprite leaves outPoint untouched.
 */
#include "extensions/editor/Armature/display/isSpriteContainPoint.h"

#include "engine/sprites/WKSprite.h"

namespace wick {
namespace extension {

bool isSpriteContainPoint(WKSprite* sprite, const WKPoint& point, WKPoint& outPoint) {
    if (!sprite) {
        return false;
    }
    outPoint = sprite->convertToNodeSpace(point);
    const WKSize& size = sprite->getContentSize();
    return outPoint.x >= 0.0f && outPoint.y >= 0.0f && outPoint.x <= size.width && outPoint.y <= size.height;
}

}  // namespace extension
}  // namespace wick
