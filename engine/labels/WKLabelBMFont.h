#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"
#include "engine/labels/WKLabelProtocol.h"
#include "engine/nodes/WKNodeRGBA.h"
#include "engine/sprites/WKSpriteBatchNode.h"

namespace wick {

class WKBMFontConfiguration;

// Text drawn from a bitmap font (a ".fnt" file and its page image) in one
// draw call: the label is a batch node on the page texture whose children are
// one sprite per glyph. The glyph of the character at index i of the laid-out
// text has tag i and z order i, so any glyph can be found, moved or tinted;
// characters without a glyph (a newline, one missing from the font) leave a
// gap in the tags.
//
// Text arrives in UTF-8 and is laid out in UTF-16 units, one glyph per unit,
// in lines separated by '\n'. With a width above 0 the text is wrapped so
// that no line runs past it (in the label's scaled units), at spaces, or
// inside words when line breaks without spaces are allowed; lines can then be
// aligned left (0), centred (1) or right (2) within the label's content
// width. Every change of text, width, alignment, line-break mode, scale or
// anchor point lays the glyphs out again.
//
// Glyph sprites are never removed: a shorter text hides the extra ones and a
// longer one shows them again. The label's colour and opacity are pushed down
// to its glyphs.
class WKLabelBMFont : public WKSpriteBatchNode, public WKLabelProtocol, public WKRGBAProtocol {
public:
    WKLabelBMFont();
    ~WKLabelBMFont() override;

    // Each is autoreleased; null (the label destroyed) when the font cannot
    // be loaded. Width -1 means no wrapping; alignment 0 is left.
    static WKLabelBMFont* create();
    static WKLabelBMFont* createWithString(const char* str, const char* fntFile);
    static WKLabelBMFont* createWithStringWidth(const char* str, const char* fntFile, float width);
    static WKLabelBMFont* createWithStringWidthAlignment(const char* str, const char* fntFile, float width,
                                                         int alignment, const WKPoint& imageOffset);

    // No font: an empty texture, and every character is skipped.
    bool init() override;
    // Without a font file (null or empty) the label has no font. False, with
    // the label as it was, when the font file or its page image cannot be
    // loaded. May be called again on a live label to give it another font:
    // its glyphs are discarded and the text set anew.
    bool initWithString(const char* str, const char* fntFile, float width, int alignment,
                        const WKPoint& imageOffset);

    // Null is the empty text; text that is not valid UTF-8 shows as empty.
    void setString(const char* newString) override;
    virtual void setStringWithUpdate(const char* newString, bool needUpdateLabel);
    // The text as last set, without the breaks wrapping inserted.
    const char* getString() override;
    virtual void setCString(const char* label);
    // Lays the last text out again: wrapping, then alignment.
    virtual void updateLabel();
    virtual void setAlignment(int alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);

    bool isOpacityModifyRGB() override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    uint8_t getOpacity() override;
    uint8_t getDisplayedOpacity() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool isCascadeOpacityEnabled) override;
    const wkColor3B& getColor() override;
    const wkColor3B& getDisplayedColor() override;
    void setColor(const wkColor3B& color) override;
    void updateDisplayedColor(const wkColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool isCascadeColorEnabled) override;

    // With update, `newString` becomes the text as set and is laid out with
    // wrapping and alignment; without, it is laid out as it stands.
    virtual void setUTF16String(const unsigned short* newString, bool needUpdateLabel);

    // Wrapping measures glyphs in the label's scaled units, so these lay out again.
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScaleXY(float scaleX, float scaleY) override;
    void setAnchorPoint(const WKPoint& anchorPoint) override;

    // Places one glyph sprite per character of the laid-out text and sets the
    // content size to the text's extent.
    void createFontChars();
    // 0 when the font lists no kerning for the pair.
    int kerningAmountForFirst(unsigned short first, unsigned short second);

    // Empties the shared cache of font configurations.
    static void purgeCachedData();

    // Under the pixel-perfect design policy a bitmap font is pixel art: its
    // page is sampled nearest while the policy holds, so every glyph texel
    // is a whole design pixel (no colour blended between two texels, at any
    // place or scale), and linear again after the policy changes (unless it
    // was nearest before).
    void visit() override;

    // Takes the font file at the full path again: parsed once, it replaces
    // the cached configuration, and every label in the director's scenes on
    // it lays its text out again with the new glyphs (takeFont), keeping
    // its text, place, colour, actions and glyph sprites. A file that no
    // longer parses, or whose page image cannot be loaded, changes nothing,
    // with one line naming it. False when no label there nor the cache uses
    // the file.
    static bool reloadFontFile(const std::string& fullPath);
    // Draws from the configuration (and its page texture) from now on and
    // lays the text out again.
    void takeFont(WKBMFontConfiguration* configuration, WKTexture2D* page);

    int getAlignment() const { return m_nAlignment; }
    float getWidth() const { return m_fWidth; }
    bool isLineBreakWithoutSpace() const { return m_bLineBreakWithoutSpaces; }
    const char* getFntFile() const { return m_sFntFile.c_str(); }
    WKBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }
    const WKPoint& getImageOffset() const { return m_tImageOffset; }
    // The laid-out text, breaks included (zero-terminated; null before init).
    const unsigned short* getUTF16String() const { return m_sString; }

protected:
    // The laid-out text with line breaks inserted where a line would run past
    // the width (zero-terminated, new[]).
    unsigned short* wrappedString();
    // Shifts every line right for centre or right alignment.
    void alignLines();

    unsigned short* m_sString;
    std::string m_sFntFile;
    unsigned short* m_sInitialString;
    std::string m_sInitialStringUTF8;
    int m_nAlignment;
    float m_fWidth;
    WKBMFontConfiguration* m_pConfiguration;
    bool m_bLineBreakWithoutSpaces;
    WKPoint m_tImageOffset;
    // This label made its page nearest for the pixel-perfect policy (visit).
    bool m_bNearestForPixelPerfect = false;
    uint8_t m_cDisplayedOpacity;
    uint8_t m_cRealOpacity;
    wkColor3B m_tDisplayedColor;
    wkColor3B m_tRealColor;
    bool m_bCascadeColorEnabled;
    bool m_bCascadeOpacityEnabled;
    bool m_bIsOpacityModifyRGB;
};

}  // namespace wick
