/*
 * Items start with null strings; whoever sets them hands over one reference.
 */
#include "game/core/SaleLot.h"

#include "engine/base/WKString.h"

SaleLot::SaleLot() : category(0), id(0), name(nullptr), icoName(nullptr), price(0), level(0) {}

SaleLot::~SaleLot() {
    WK_SAFE_RELEASE(name);
    WK_SAFE_RELEASE(icoName);
}
