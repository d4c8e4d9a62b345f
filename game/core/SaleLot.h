#pragma once

#include <cstdint>

#include "engine/nodes/WKLayer.h"

namespace wick {
class WKString;
}

// One store item: an upgrade with its name, icon, the level bought so far
// (0 to 5) and the price of the next level. A plain record; it is a layer
// only to be a reference-counted engine object and is never initialised as
// a layer nor added to a scene. Saved by AEGameManager under the six item
// keys of its id.
class SaleLot : public wick::WKLayer {
public:
    SaleLot();
    // Releases name and icoName.
    ~SaleLot() override;

    // 2 marks an upgrade item; a slot never saved reads 0 and is no item.
    int32_t category;
    // The item id, also the number in the item keys.
    int32_t id;
    // Owned (one reference each), or null.
    wick::WKString* name;
    wick::WKString* icoName;
    int32_t price;
    int32_t level;
};
