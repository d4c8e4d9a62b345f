#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "extensions/gui/base/Widget.h"

namespace wick {
namespace ui {

// A widget that shows one image: an image file or a sprite frame, drawn as
// a sprite stretched to the widget's size, or with scale9 on as a
// nine-slice sprite whose cap insets stay unstretched.
//
// With ignore size on (the default) the widget takes the image's size. With
// scale9 on ignore size is forced off and a request to turn it on is
// refused; the earlier choice comes back when scale9 is switched off.
// Switching scale9 on keeps the size the view shows.
// Switching scale9 reloads the stored image into the new renderer. A file
// or frame that cannot be found leaves the renderer showing what it showed.
//
// The renderer is a node child at z -1 (below widget children of z 0 and
// more) with the widget's anchor point, so it covers the widget's hit
// rectangle; it takes the widget's colour, opacity and flips.
class ImageView : public Widget {
public:
    ImageView();
    ~ImageView() override;

    // Autoreleased; null when init fails.
    static ImageView* create();
    // The object factory's maker for "ImageView".
    static WKObject* createInstance();

    // Loads from an image file (kWidgetTextureImageFile) or a sprite-frame
    // name (kWidgetTextureSpriteFrame); a null or empty name does nothing.
    void loadTexture(const char* fileName, int texType = kWidgetTextureImageFile);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setCapInsets(const WKRect& capInsets);
    const WKRect& getCapInsets() const { return m_capInsets; }
    const char* getTextureFile() const { return m_textureFile.c_str(); }
    int getTextureType() const { return m_imageTexType; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void setAnchorPoint(const WKPoint& anchorPoint) override;
    // The image's size.
    const WKSize& getContentSize() override;
    WKNode* getVirtualRenderer() override;
    std::string getDescription() const override;

    void onSizeChanged() override;
    void initRenderer() override;
    void updateRendererColor() override;
    void updateRendererOpacity() override;
    void updateRendererRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

protected:
    // Fits the renderer to the widget's size (or the widget to the image).
    void imageTextureScaleChangedWithSize();

    bool m_scale9Enabled;
    bool m_prevIgnoreSize;
    WKRect m_capInsets;
    WKNode* m_pImageRenderer;
    std::string m_textureFile;
    int m_imageTexType;
    WKSize m_imageTextureSize;
};

}  // namespace ui
}  // namespace wick
