/*
 * Holds the arithmetic behind tweening: subtract turns two records into a change, which the tween
 * scales by its progress and adds to the start values. Differences of colour saturate, and skews
 * can be wrapped so that a blend turns the short way.
 */
#include "extensions/editor/Armature/datas/WKBaseData.h"

#include <climits>
#include <cmath>

namespace wick {
namespace extension {

namespace {

const double kPi = 3.14159265358979323846;
const float kTwoPiFloat = 6.2831855f;

// Colours come from files as any 32-bit value; their difference must not
// overflow.
int difference(int to, int from) {
    const long long d = static_cast<long long>(to) - from;
    return d > INT_MAX ? INT_MAX : (d < INT_MIN ? INT_MIN : static_cast<int>(d));
}

// Takes off or adds a single turn: 4.0 becomes about -2.28, but 10.0 only comes down to about
// 3.72, still above pi.
float limitSkew(float skew) {
    if (skew > kPi) {
        return skew - kTwoPiFloat;
    }
    if (skew < -kPi) {
        return skew + kTwoPiFloat;
    }
    return skew;
}

}  // namespace

WKBaseData::WKBaseData()
    : x(0.0f),
      y(0.0f),
      zOrder(0),
      skewX(0.0f),
      skewY(0.0f),
      scaleX(1.0f),
      scaleY(1.0f),
      tweenRotate(0.0f),
      isUseColorInfo(false),
      a(255),
      r(255),
      g(255),
      b(255) {}

WKBaseData::~WKBaseData() = default;

// A field added to the record must be added here too, or copy leaves it behind.
WKBaseData& WKBaseData::operator=(const WKBaseData& other) {
    x = other.x;
    y = other.y;
    zOrder = other.zOrder;
    skewX = other.skewX;
    skewY = other.skewY;
    scaleX = other.scaleX;
    scaleY = other.scaleY;
    tweenRotate = other.tweenRotate;
    isUseColorInfo = other.isUseColorInfo;
    a = other.a;
    r = other.r;
    g = other.g;
    b = other.b;
    return *this;
}

void WKBaseData::copy(const WKBaseData* node) {
    if (node) {
        *this = *node;
    }
}

void WKBaseData::subtract(WKBaseData* from, WKBaseData* to, bool limit) {
    // This record may itself be `to`, as when play blends toward m_between; that works because
    // each field is read before it is overwritten.
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;

    if (isUseColorInfo || from->isUseColorInfo || to->isUseColorInfo) {
        a = difference(to->a, from->a);
        r = difference(to->r, from->r);
        g = difference(to->g, from->g);
        b = difference(to->b, from->b);
        isUseColorInfo = true;
    } else {
        // Zero, not the default 255, since these are changes to add.
        a = r = g = b = 0;
        isUseColorInfo = false;
    }

    if (limit) {
        skewX = limitSkew(skewX);
        skewY = limitSkew(skewY);
    }

    // After the limit, so that whole turns asked for survive it.
    if (to->tweenRotate != 0.0f) {
        // One turn adds about 6.28 to skewX and takes the same from skewY.
        skewX = static_cast<float>(skewX + to->tweenRotate * 2.0 * kPi);
        skewY = static_cast<float>(skewY - to->tweenRotate * 2.0 * kPi);
    }
}

void WKBaseData::setColor(const wkColor4B& color) {
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

wkColor4B WKBaseData::getColor() {
    // Values outside a byte wrap: 256 becomes 0 and -1 becomes 255.
    return wkColor4B{static_cast<uint8_t>(r & 0xFF), static_cast<uint8_t>(g & 0xFF), static_cast<uint8_t>(b & 0xFF),
                     static_cast<uint8_t>(a & 0xFF)};
}

}  // namespace extension
}  // namespace wick
