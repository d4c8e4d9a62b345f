#pragma once

#include "tools/assetgen/Bitmap.h"

namespace assetgen {

class Painter;

// The forest landscape behind everything: a sky fading to the horizon, the
// sun, clouds, three rows of hills and woods getting darker and nearer.
// Everything is laid out in fractions of the height, so the four run
// backgrounds, the menus and the end screen show the same place.
class BackgroundArt {
public:
    // A run background w x h that repeats every w - 5 pixels: two copies
    // placed end to end with 5 pixels of overlap join without a seam.
    static Bitmap runBackground(int w, int h);
    // Paints the landscape over the painter's whole canvas; with a period
    // the scenery repeats every `period` pixels across.
    static void landscape(Painter& p, double period);
};

}  // namespace assetgen
