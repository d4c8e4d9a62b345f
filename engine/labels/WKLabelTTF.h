#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"
#include "engine/labels/WKLabelProtocol.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/wkFontDefinition.h"

namespace wick {

// Text in a font of the platform: a sprite whose texture is the whole text,
// rendered by the platform's text engine into one bitmap.
//
// Every effective change of the text, the font or the layout renders a new
// texture (the sprite releases the old one); setting a value equal to the
// stored one renders nothing, so between changes the label costs no more
// than a sprite. Layout and font setters only store while the text is empty
// or held back by a budget (below); the next text set renders with
// everything stored.
//
// The label's content size is the rendered text's size in points: the text's
// own size when the dimensions are (0, 0), else the dimensions (plus whatever
// room a stroke or shadow needs). Sizes are given in points and rendered in
// pixels at the director's content scale factor.
//
// Alignment codes: horizontal 0 left, 1 centre, 2 right; vertical 0 top,
// 1 centre, 2 bottom. Other codes are refused (logged).
//
// A font size that is not a number above 0 shows nothing and is named in
// one log line, until a size above 0 is set.
//
// When the text cannot be rendered (no font, a size below one pixel, a
// bitmap with a side past WKTexture2D::maxTextSide(), or an open
// WKTextBudget spent) the label installs an empty texture and shows
// nothing. A bitmap refused as too large is logged once, naming the label,
// until a rendering succeeds again; one refused by a budget is the budget
// owner's to log, and the label remembers that its text is held back: it
// shows nothing until a text is set (the same one too), whatever font or
// layout is set meanwhile.
class WKLabelTTF : public WKSprite, public WKLabelProtocol {
public:
    WKLabelTTF();
    ~WKLabelTTF() override;

    // Empty text, "Helvetica" at 12, no box, left and top alignment.
    static WKLabelTTF* create();
    static WKLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static WKLabelTTF* create(const char* string, const char* fontName, float fontSize, const WKSize& dimensions,
                              int hAlignment, int vAlignment = 0);
    // Everything from a definition given in points.
    static WKLabelTTF* createWithFontDefinition(const char* string, const _wkFontDefinition& textDefinition);

    bool init() override;
    // No box, left and top alignment.
    virtual bool initWithString(const char* string, const char* fontName, float fontSize);
    // False when the sprite cannot be set up or an alignment code is unknown.
    virtual bool initWithStringDimensions(const char* string, const char* fontName, float fontSize,
                                          const WKSize& dimensions, int hAlignment, int vAlignment);
    virtual bool initWithStringAndTextDefinition(const char* string, const _wkFontDefinition& textDefinition);

    // The text shown (UTF-8); NULL is the empty text.
    void setString(const char* string) override;
    const char* getString() override;
    // Renders the text again when it was rendered for another density than
    // the view's now (the window moved to a display of another density);
    // nothing otherwise. Each visit asks it first, so a label follows the
    // density wherever it stands: in the running scene, in a scene pushed
    // under it once that comes back, off any scene until it is shown.
    void followPixelsPerPoint();
    void visit() override;

    int getHorizontalAlignment() const { return m_hAlignment; }
    void setHorizontalAlignment(int alignment);
    int getVerticalAlignment() const { return m_vAlignment; }
    void setVerticalAlignment(int alignment);
    // The text box in points; (0, 0) is as large as the text.
    WKSize getDimensions() const { return m_tDimensions; }
    void setDimensions(const WKSize& dimensions);
    float getFontSize() const { return m_fFontSize; }
    void setFontSize(float fontSize);
    const char* getFontName() const { return m_fontName.c_str(); }
    // NULL is ignored.
    void setFontName(const char* fontName);

    // Shadow offset in points; opacity and blur go to the renderer as given.
    void enableShadow(const WKSize& shadowOffset, float shadowOpacity, float shadowBlur);
    void disableShadow();
    // Outline width in points.
    void enableStroke(const wkColor3B& strokeColor, float strokeSize);
    void disableStroke();
    // Colour of the glyphs themselves (white until changed).
    void setFontFillColor(const wkColor3B& tintColor);
    const wkColor3B& getFontFillColor() const { return m_textFillColor; }

    // Everything that shapes the rendering, in points. Setting it renders at
    // most once, and only when something differs.
    _wkFontDefinition getTextDefinition();
    void setTextDefinition(const _wkFontDefinition& textDefinition);

    // How the label is named in its log line: asked when the line is
    // written, so an owner (a widget showing its text through the label)
    // gives its current name. Empty: the label and the start of its text.
    void setLogName(std::function<std::string()> name) { m_logName = std::move(name); }
    // Whether the last rendering was refused for its bitmap's size.
    bool isTextTooLarge() const { return m_textTooLarge; }
    // Whether the text shows nothing because an open WKTextBudget refused
    // its last rendering; false again once a text set renders or is
    // refused for another reason, or the text is empty.
    bool isTextHeldBack() const { return m_textHeldBack; }

protected:
    // Renders the text into a new texture and shows all of it. Always true:
    // a text that cannot be rendered leaves an empty texture installed.
    bool updateTexture();
    // The definition handed to the texture; with adjustForResolution the
    // sizes are multiplied by the content scale factor (pixels); all of them
    // also by pixelsPerPoint (the view's, for a dense display).
    _wkFontDefinition prepareTextDefinition(bool adjustForResolution, float pixelsPerPoint = 1.0f);
    // Stores a definition in points; true when anything changed.
    bool applyTextDefinition(const _wkFontDefinition& textDefinition);
    // Re-renders after a layout change unless the text is empty.
    void updateTextureIfShowing();

    WKSize m_tDimensions;
    int m_hAlignment;
    int m_vAlignment;
    std::string m_fontName;
    float m_fFontSize;
    std::string m_string;

    bool m_shadowEnabled;
    WKSize m_shadowOffset;
    float m_shadowOpacity;
    float m_shadowBlur;

    bool m_strokeEnabled;
    wkColor3B m_strokeColor;
    float m_strokeSize;

    wkColor3B m_textFillColor;

    std::function<std::string()> m_logName;
    bool m_textTooLarge;
    bool m_textHeldBack;
    bool m_badSizeSaid = false;  // the size's log line is written
};

}  // namespace wick
