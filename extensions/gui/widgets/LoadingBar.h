#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "extensions/gui/base/Widget.h"

namespace wick {
namespace ui {

// Which end a loading bar stays attached to as it shortens.
enum LoadingBarDirection {
    kLoadingBarLeft = 0,
    kLoadingBarRight = 1,
};

// The progress bar: one image (a sprite, or with scale9 on a nine-slice
// sprite) showing a whole-number percentage of its length, filled from the
// left or (direction right, the sprite mirrored) from the right.
//
// The total length is the widget's width, or the image's width while the
// widget takes the image's size (ignore size, the default); until it is
// above 0 percentages are dropped, as are values outside 0..100. A sprite
// bar shows the first part of its texture, cut relative to the texture's
// width; a new texture shows whole until the next setPercent. A nine-slice
// bar is stretched to the percentage of the length. Scale9 forces ignore
// size off (a request to turn it on is refused) and gives the earlier
// choice back when switched off. No touches, no events.
class LoadingBar : public Widget {
public:
    LoadingBar();
    ~LoadingBar() override;

    // Autoreleased; null when init fails.
    static LoadingBar* create();
    // The object factory's maker for "LoadingBar".
    static WKObject* createInstance();

    // LoadingBarDirection; other values are stored but move nothing.
    void setDirection(int direction);
    int getDirection() const { return m_barType; }
    // A null or empty name does nothing.
    void loadTexture(const char* texture, int texType = kWidgetTextureImageFile);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setCapInsets(const WKRect& capInsets);
    const WKRect& getCapInsets() const { return m_capInsets; }
    void setPercent(int percent);
    int getPercent() const { return m_percent; }
    float getTotalLength() const { return m_totalLength; }
    const char* getTextureFile() const { return m_textureFile.c_str(); }
    int getTextureType() const { return m_renderBarTexType; }

    // Fits renderer and widget to each other and places the renderer.
    void fitRendererToSize();
    // The nine-slice renderer stretched to the percentage of the length.
    void resizeScale9ToPercent();

    // The image's size.
    const WKSize& getContentSize() override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    WKNode* getVirtualRenderer() override;
    std::string getDescription() const override;

    void onSizeChanged() override;
    void initRenderer() override;
    void updateRendererColor() override;
    void updateRendererOpacity() override;
    void updateRendererRGBA() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

protected:
    // The anchor, position and (sprite) mirroring of the direction.
    void applyDirection();

    int m_barType;
    int m_percent;
    float m_totalLength;
    WKNode* m_pBarRenderer;
    int m_renderBarTexType;
    WKSize m_barRendererTextureSize;
    bool m_scale9Enabled;
    bool m_prevIgnoreSize;
    WKRect m_capInsets;
    std::string m_textureFile;
};

}  // namespace ui
}  // namespace wick
