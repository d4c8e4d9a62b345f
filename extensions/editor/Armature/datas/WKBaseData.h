#pragma once

#include "engine/base/WKObject.h"
#include "engine/base/wkTypes.h"

namespace wick {
namespace extension {

// The transform and colour of a bone or of a key frame: position, z order,
// skew (radians), scale, extra whole turns for the tween, and a colour that
// counts only while isUseColorInfo is set. A plain record: readers write
// the fields, the runtime reads them; the tween rewrites its working frames
// with copy and subtract.
class WKBaseData : public WKObject {
public:
    WKBaseData();
    ~WKBaseData() override;
    WKBaseData(const WKBaseData&) = delete;
    // Copies the thirteen fields (never the reference count).
    WKBaseData& operator=(const WKBaseData& other);

    virtual void copy(const WKBaseData* node);
    // This record becomes the change a tween adds to `from` to reach `to`:
    // position, skew and scale differences; colour differences when any of
    // the three records uses colour; with `limit`, one wrap of each skew
    // into -pi..pi; then to's whole turns on top.
    virtual void subtract(WKBaseData* from, WKBaseData* to, bool limit);
    virtual void setColor(const wkColor4B& color);
    // The colour with each channel cut to its low 8 bits.
    virtual wkColor4B getColor();

    float x;
    float y;
    int zOrder;
    float skewX;
    float skewY;
    float scaleX;
    float scaleY;
    float tweenRotate;
    bool isUseColorInfo;
    int a;
    int r;
    int g;
    int b;
};

}  // namespace extension
}  // namespace wick
