#pragma once

#include "engine/base/WKGeometry.h"

namespace wick {
class WKSprite;
class WKSpriteBatchNode;
}  // namespace wick

// The sprite chores shared by the platform elements, the pickups and the
// magnet aura: pieces cut from a sheet by frame name, frame changes, and the
// box measurements of an unrotated piece anchored at its bottom-left corner.
//
// A frame the shared sprite-frame cache lacks (a damaged resource folder)
// never yields a null sprite nor a null frame: a new piece is an empty
// sprite that draws nothing, a frame change keeps the sprite's current frame,
// and the missing name is logged.
class WorldSprites {
public:
    // A new sprite (one reference, the caller's) showing the named frame,
    // anchored at (0, 0) and scaled.
    static wick::WKSprite* newPiece(const char* frameName, float scale);
    // An autoreleased sprite of the named frame, anchored at (0, 0), scaled
    // and added to the batch node with its plain add; the batch holds it.
    // Null without a batch node.
    static wick::WKSprite* addPiece(wick::WKSpriteBatchNode* batch, const char* frameName, float scale);
    // Takes the piece out of the batch node (with cleanup) when it is a child
    // there, and nulls the pointer, which no longer owns anything.
    static void dropPiece(wick::WKSpriteBatchNode* batch, wick::WKSprite*& piece);
    // Whether the piece is a child of the batch node.
    static bool isIn(wick::WKSpriteBatchNode* batch, wick::WKSprite* piece);

    // Shows the named frame of the shared cache; false (logged, the sprite
    // unchanged) when the cache has no such frame.
    static bool showFrame(wick::WKSprite* sprite, const char* frameName);

    // Width and height of the piece's box in its parent.
    static float width(wick::WKSprite* piece);
    static float height(wick::WKSprite* piece);
    // The y of the piece's top edge.
    static float top(wick::WKSprite* piece);
    // Whether x lies over the piece, both edges included; false for null.
    static bool covers(wick::WKSprite* piece, float x);
    // Moves an existing piece; null is skipped.
    static void moveBy(wick::WKSprite* piece, const wick::WKPoint& offset);
};
