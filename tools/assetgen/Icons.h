#pragma once

#include "tools/assetgen/Palette.h"

namespace assetgen {

class Painter;

// The game's symbols, each drawn centred on the painter's origin in a box of
// about 100 x 100 units (translate and scale the painter to place one). The
// pickups, the store's cards and the buttons share them, so a magnet looks
// the same in a run and in the store.
class Icons {
public:
    // The currency: a scallop shell; spin 0..1 turns it about its upright
    // axis (the back is darker).
    static void shell(Painter& p, double spin = 0);
    // A cut gem of the given colour; spin 0..1 turns it, glint 0..1 runs a
    // sparkle across it.
    static void gem(Painter& p, const Rgb& colour, double spin, double glint);
    static void wizardHat(Painter& p);
    static void spring(Painter& p);
    static void magnet(Painter& p);
    static void fuelCan(Painter& p);
    // Twin tanks with little wings: the jet-pack.
    static void jetpack(Painter& p);
    static void wings(Painter& p);
    // A glowing spark bolt flying right.
    static void bolt(Painter& p);
    // The same spark as pure light, without an outline: the fired bullet.
    static void lightBolt(Painter& p);
    // A crate of spark bolts.
    static void boltCrate(Painter& p);
    static void rayGun(Painter& p);
    static void star(Painter& p, const Rgb& colour);
    static void trophy(Painter& p);
    static void podium(Painter& p);
    static void gear(Painter& p);
    static void speaker(Painter& p, bool muted);
    static void house(Painter& p);
    static void retryArrow(Painter& p);
    static void playTriangle(Painter& p);
    static void pauseBars(Painter& p);
    // Generic social symbols (no real service's mark): a chat bubble with
    // three dots, and a raised thumb.
    static void chatBubble(Painter& p);
    static void thumbsUp(Painter& p);
    static void moreDots(Painter& p);
    static void arrow(Painter& p, bool right);
    static void playVideo(Painter& p);
    static void flag(Painter& p);
};

}  // namespace assetgen
