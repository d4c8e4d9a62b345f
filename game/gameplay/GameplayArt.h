#pragma once

#include "engine/base/WKGeometry.h"
#include "engine/nodes/WKMenuItem.h"

namespace wick {
class WKAnimation;
class WKLabelBMFont;
class WKMenuItemImage;
class WKMenuItemSprite;
class WKObject;
class WKSprite;
class WKSpriteBatchNode;
class WKSpriteFrame;
}  // namespace wick

// The run's art, made so that a damaged resource folder never stops a run:
// whatever cannot be made (an image, a frame, a font, a sheet) is logged by
// its name and replaced by something empty that draws nothing but takes its
// place in the scene like the real thing. None of these returns null.
class GameplayArt {
public:
    // Autoreleased sprites of an image file or of a cached frame; an empty
    // sprite when there is neither.
    static wick::WKSprite* spriteWithFile(const char* fileName);
    static wick::WKSprite* spriteWithFrame(const char* frameName);
    // An autoreleased bitmap-font label; a label without a font (it shows
    // nothing but keeps its text) when the font cannot be loaded.
    static wick::WKLabelBMFont* label(const char* text, const char* fontFile);
    // An autoreleased batch node of the image; one of an empty texture when
    // the image cannot be loaded.
    static wick::WKSpriteBatchNode* batch(const char* imageFile, unsigned int capacity);
    // Menu items of two image files or of two cached frames; a missing
    // picture is an empty sprite (an item nobody can touch).
    static wick::WKMenuItemImage* imageItem(const char* normalFile, const char* selectedFile,
                                            wick::WKObject* target, wick::SEL_MenuHandler selector);
    static wick::WKMenuItemSprite* frameItem(const char* normalFrame, const char* selectedFrame,
                                             wick::WKObject* target, wick::SEL_MenuHandler selector);
    // Sets the opacity of an item's selected picture.
    static void setSelectedOpacity(wick::WKMenuItemSprite* item, unsigned char opacity);

    // Adds the frames of a sprite sheet to the shared cache; logged when the
    // sheet or its texture cannot be read.
    static void addFrames(const char* plist);
    // Adds a frame cut from an image file, under the file's name; logged and
    // skipped when the image cannot be loaded.
    static void addImageFrame(const char* fileName, const wick::WKRect& rect);
    // The cached frame of the name, or a frame of the whole image file of
    // that name; null (logged) when there is neither.
    static wick::WKSpriteFrame* frameOrImage(const char* name);
};
