/*
 * Makes, swaps, measures and moves sprites whose pictures are looked up by name in the shared
 * frame cache. Lookups pass through one helper that logs a miss, and its callers decide what a
 * miss means: an empty sprite or an unchanged one. The measurements take a piece's position as its
 * bottom-left corner, which holds for new pieces because they get a zero anchor. No state is kept
 * here between calls.
 */
#include "game/world/WorldSprites.h"

#include "engine/base/WKLog.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"

namespace {

wick::WKSpriteFrame* frameNamed(const char* frameName) {
    wick::WKSpriteFrame* frame = wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
    if (!frame) {
        wick::WKLog("sprite frame %s is not in the frame cache", frameName ? frameName : "(null)");
    }
    return frame;
}

void shapePiece(wick::WKSprite* piece, float scale) {
    piece->setAnchorPoint(wick::WKPointZero);
    piece->setScale(scale);
}

}  // namespace

wick::WKSprite* WorldSprites::newPiece(const char* frameName, float scale) {
    wick::WKSprite* piece = new wick::WKSprite();
    wick::WKSpriteFrame* frame = frameNamed(frameName);
    // Without its frame the piece is an empty sprite: it joins the batch and
    // answers a zero size, but shows nothing.
    if (!frame || !piece->initWithSpriteFrame(frame)) {
        piece->init();
    }
    shapePiece(piece, scale);
    return piece;
}

wick::WKSprite* WorldSprites::addPiece(wick::WKSpriteBatchNode* batch, const char* frameName, float scale) {
    // Only the batch node holds such a piece: without one it would not outlive
    // the autorelease pool.
    if (!batch) {
        return nullptr;
    }
    wick::WKSprite* piece = newPiece(frameName, scale);
    // The autorelease gives up the reference that newPiece returned; the batch node's own
    // reference keeps the piece alive once the pool drains.
    piece->autorelease();
    batch->addChild(piece);
    return piece;
}

void WorldSprites::dropPiece(wick::WKSpriteBatchNode* batch, wick::WKSprite*& piece) {
    if (piece && isIn(batch, piece)) {
        batch->removeChildWithCleanup(piece, true);
    }
    // Cleared on every path, since the removal may have destroyed the piece and the caller's
    // pointer must not be used again.
    piece = nullptr;
}

bool WorldSprites::isIn(wick::WKSpriteBatchNode* batch, wick::WKSprite* piece) {
    return batch && piece && piece->getParent() == batch;
}

bool WorldSprites::showFrame(wick::WKSprite* sprite, const char* frameName) {
    wick::WKSpriteFrame* frame = frameNamed(frameName);
    if (!frame || !sprite) {
        return false;
    }
    sprite->setDisplayFrame(frame);
    return true;
}

float WorldSprites::width(wick::WKSprite* piece) {
    // The bounding box already includes the scale, so callers must not apply it again.
    return piece->boundingBox().size.width;
}

float WorldSprites::height(wick::WKSprite* piece) {
    return piece->boundingBox().size.height;
}

float WorldSprites::top(wick::WKSprite* piece) {
    return piece->getPosition().y + height(piece);
}

bool WorldSprites::covers(wick::WKSprite* piece, float x) {
    if (!piece) {
        return false;
    }
    // A piece at x 100 that is 50 wide covers 100 to 150, so two pieces that share an edge both
    // cover it.
    const float left = piece->getPosition().x;
    return left <= x && x <= left + width(piece);
}

void WorldSprites::moveBy(wick::WKSprite* piece, const wick::WKPoint& offset) {
    if (piece) {
        const wick::WKPoint& at = piece->getPosition();
        piece->setPosition(wick::WKPoint(at.x + offset.x, at.y + offset.y));
    }
}
