/*
 * Turns a text plus its stored font, layout and effect settings into one texture and shows that as
 * the sprite's picture. The factories allocate a label, run one init method and hand back an
 * autoreleased object or nullptr; both full init methods store the settings first and set the text
 * last. Setters compare with the stored value, store, then go through updateTextureIfShowing,
 * while setString goes straight to updateTexture, so a held-back text can be released only there.
 * updateTexture is the single place that builds a texture, and it also keeps the flags that limit
 * log lines and remember a budget's refusal.
 */
#include "engine/labels/WKLabelTTF.h"

#include <algorithm>

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/render/WKShaderCache.h"
#include "engine/textures/WKTexture2D.h"

namespace wick {

namespace {

const char* const kDefaultFontName = "Helvetica";
const float kDefaultFontSize = 12.0f;

// The init methods, both alignment setters and setTextDefinition ask this before storing.
// applyTextDefinition stores codes unchecked, so whoever calls it must have checked them.
bool isAlignmentCode(int code) { return code >= 0 && code <= 2; }

bool sameSize(const WKSize& a, const WKSize& b) { return a.width == b.width && a.height == b.height; }

// Points to whole pixels, truncated toward zero. Values that are not a
// positive number become 0 (which the renderer refuses) and huge ones are
// held where the conversion stays defined.
int pixelFontSize(float points, float scale) {
    // At scale 2, 12.4 points make 24.8 and give 24; 0.4 points make 0.8, which passes the test
    // for a positive number and still ends as 0 by truncation.
    const float pixels = points * scale;
    // Written as a negation so that NaN is caught too: each ordered comparison with NaN is false,
    // and pixels <= 0 would let it through to the cast.
    if (!(pixels > 0.0f)) {
        return 0;
    }
    // The limit is tested before the cast, because converting a float outside int's range is
    // undefined; infinity ends here as well.
    return pixels >= 1048576.0f ? 1048576 : static_cast<int>(pixels);
}

// "WKLabelTTF \"<the text's first characters>\"", for a label no owner names.
std::string describeText(const std::string& text) {
    const size_t kShown = 24;
    // The limit counts bytes, not characters. text[end] is the first byte left out; if it is a
    // continuation byte the cut falls inside a character, and the loop steps back to that
    // character's lead byte. With a three-byte character at bytes 23 to 25, end goes from 24 to 23
    // and the whole character is dropped.
    size_t end = std::min(text.size(), kShown);
    // Whole UTF-8 characters only.
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    std::string shown = text.substr(0, end);
    // Line breaks become spaces so that the description stays on one log line.
    for (char& c : shown) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return "WKLabelTTF \"" + shown + (end < text.size() ? "...\"" : "\"");
}

template <class InitFn>
WKLabelTTF* makeLabel(InitFn init) {
    // The label is autoreleased only once its init has succeeded, so the failure path can delete
    // it directly. A caller that wants to keep the returned label must retain it.
    WKLabelTTF* label = new WKLabelTTF();
    if (init(label)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

}  // namespace

// These values hold only until an init method stores its own; init() for one replaces the centred
// alignment with left. initWithStringDimensions does not touch the effects or the fill colour, so
// a label made through it starts with no shadow, no stroke and white glyphs.
WKLabelTTF::WKLabelTTF()
    : m_tDimensions(WKSizeZero),
      m_hAlignment(1),
      m_vAlignment(0),
      m_fFontSize(0.0f),
      m_shadowEnabled(false),
      m_shadowOffset(WKSizeZero),
      m_shadowOpacity(0.0f),
      m_shadowBlur(0.0f),
      m_strokeEnabled(false),
      m_strokeColor(wkBLACK),
      m_strokeSize(0.0f),
      m_textFillColor(wkWHITE),
      m_textTooLarge(false),
      m_textHeldBack(false) {}

WKLabelTTF::~WKLabelTTF() {}

WKLabelTTF* WKLabelTTF::create() {
    return makeLabel([](WKLabelTTF* l) { return l->init(); });
}

WKLabelTTF* WKLabelTTF::create(const char* string, const char* fontName, float fontSize) {
    return makeLabel([=](WKLabelTTF* l) { return l->initWithString(string, fontName, fontSize); });
}

WKLabelTTF* WKLabelTTF::create(const char* string, const char* fontName, float fontSize, const WKSize& dimensions,
                               int hAlignment, int vAlignment) {
    // Capturing by reference is fine here, since makeLabel runs the lambda before it returns and
    // keeps no copy.
    return makeLabel([&](WKLabelTTF* l) {
        return l->initWithStringDimensions(string, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

WKLabelTTF* WKLabelTTF::createWithFontDefinition(const char* string, const _wkFontDefinition& textDefinition) {
    return makeLabel([&](WKLabelTTF* l) { return l->initWithStringAndTextDefinition(string, textDefinition); });
}

// The stored text is already empty on a new label, so setString("") returns early and no texture
// is rendered until a real text is set.
bool WKLabelTTF::init() { return initWithStringDimensions("", kDefaultFontName, kDefaultFontSize, WKSizeZero, 0, 0); }

bool WKLabelTTF::initWithString(const char* string, const char* fontName, float fontSize) {
    return initWithStringDimensions(string, fontName, fontSize, WKSizeZero, 0, 0);
}

bool WKLabelTTF::initWithStringDimensions(const char* string, const char* fontName, float fontSize,
                                          const WKSize& dimensions, int hAlignment, int vAlignment) {
    if (!isAlignmentCode(hAlignment) || !isAlignmentCode(vAlignment)) {
        WKLog("WKLabelTTF: unknown alignment %d, %d", hAlignment, vAlignment);
        return false;
    }
    // The call must name WKSprite: init() is overridden in this class and leads back to this
    // method, so an unqualified call would recurse without end.
    if (!WKSprite::init()) {
        return false;
    }
    setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColor));
    // Stored directly and not through the setters, and ahead of setString, so that the first text
    // is rendered once with everything in place.
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // A std::string must not be built from a null pointer, so a null name is stored as the empty
    // one.
    m_fontName = fontName ? fontName : "";
    m_fFontSize = fontSize;
    // Through the override: a subclass decides what its initial text means.
    setString(string);
    return true;
}

bool WKLabelTTF::initWithStringAndTextDefinition(const char* string, const _wkFontDefinition& textDefinition) {
    if (!isAlignmentCode(textDefinition.m_alignment) || !isAlignmentCode(textDefinition.m_vertAlignment)) {
        WKLog("WKLabelTTF: unknown alignment %d, %d", textDefinition.m_alignment, textDefinition.m_vertAlignment);
        return false;
    }
    if (!WKSprite::init()) {
        return false;
    }
    setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColor));
    // The result is not needed: the setString that follows renders a new text with the stored
    // values whether or not they differed.
    applyTextDefinition(textDefinition);
    // Through the override: a subclass decides what its initial text means.
    setString(string);
    return true;
}

// m_string is what is shown, which need not be what a subclass was given: WKTextFieldTTF passes
// its placeholder or its bullets here and keeps the typed text itself.
void WKLabelTTF::setString(const char* string) {
    const char* text = string ? string : "";
    // Setting the text a budget held back renders it again: that is how a
    // program releases the hold.
    if (m_string == text && !m_textHeldBack) {
        return;
    }
    // Stored before the rendering, which reads m_string and not the argument.
    m_string = text;
    updateTexture();
}

const char* WKLabelTTF::getString() { return m_string.c_str(); }

void WKLabelTTF::setHorizontalAlignment(int alignment) {
    if (!isAlignmentCode(alignment)) {
        WKLog("WKLabelTTF: unknown horizontal alignment %d", alignment);
        return;
    }
    if (alignment != m_hAlignment) {
        m_hAlignment = alignment;
        updateTextureIfShowing();
    }
}

void WKLabelTTF::setVerticalAlignment(int alignment) {
    if (!isAlignmentCode(alignment)) {
        WKLog("WKLabelTTF: unknown vertical alignment %d", alignment);
        return;
    }
    if (alignment != m_vAlignment) {
        m_vAlignment = alignment;
        updateTextureIfShowing();
    }
}

void WKLabelTTF::setDimensions(const WKSize& dimensions) {
    if (!sameSize(dimensions, m_tDimensions)) {
        m_tDimensions = dimensions;
        updateTextureIfShowing();
    }
}

void WKLabelTTF::setFontSize(float fontSize) {
    if (fontSize != m_fFontSize) {
        m_fFontSize = fontSize;
        updateTextureIfShowing();
    }
}

void WKLabelTTF::setFontName(const char* fontName) {
    if (fontName && m_fontName != fontName) {
        m_fontName = fontName;
        updateTextureIfShowing();
    }
}

void WKLabelTTF::enableShadow(const WKSize& shadowOffset, float shadowOpacity, float shadowBlur) {
    _wkFontDefinition definition = getTextDefinition();
    // The three settings travel in one definition, so they cost one rendering together and not one
    // each.
    definition.m_shadow.m_shadowEnabled = true;
    definition.m_shadow.m_shadowOffset = shadowOffset;
    definition.m_shadow.m_shadowOpacity = shadowOpacity;
    definition.m_shadow.m_shadowBlur = shadowBlur;
    setTextDefinition(definition);
}

void WKLabelTTF::disableShadow() {
    if (m_shadowEnabled) {
        // Only the flag is cleared. The old offset, opacity and blur stay in the members, but they
        // are neither compared nor passed on while the shadow is off, and enabling it writes all
        // three.
        m_shadowEnabled = false;
        updateTextureIfShowing();
    }
}

void WKLabelTTF::enableStroke(const wkColor3B& strokeColor, float strokeSize) {
    _wkFontDefinition definition = getTextDefinition();
    definition.m_stroke.m_strokeEnabled = true;
    definition.m_stroke.m_strokeColor = strokeColor;
    definition.m_stroke.m_strokeSize = strokeSize;
    setTextDefinition(definition);
}

void WKLabelTTF::disableStroke() {
    if (m_strokeEnabled) {
        m_strokeEnabled = false;
        updateTextureIfShowing();
    }
}

void WKLabelTTF::setFontFillColor(const wkColor3B& tintColor) {
    if (!wkc3BEqual(tintColor, m_textFillColor)) {
        // The glyph colour is part of the definition given to the renderer, so a new colour takes
        // a new texture.
        m_textFillColor = tintColor;
        updateTextureIfShowing();
    }
}

_wkFontDefinition WKLabelTTF::getTextDefinition() { return prepareTextDefinition(false); }

void WKLabelTTF::setTextDefinition(const _wkFontDefinition& textDefinition) {
    // Checked before anything is stored, so a refused definition leaves the label as it was.
    if (!isAlignmentCode(textDefinition.m_alignment) || !isAlignmentCode(textDefinition.m_vertAlignment)) {
        WKLog("WKLabelTTF: unknown alignment %d, %d", textDefinition.m_alignment, textDefinition.m_vertAlignment);
        return;
    }
    if (applyTextDefinition(textDefinition)) {
        updateTextureIfShowing();
    }
}

bool WKLabelTTF::applyTextDefinition(const _wkFontDefinition& d) {
    // Disabled effects keep their settings out of the comparison: they do
    // not reach the renderer.
    const _wkFontShadow& shadow = d.m_shadow;
    const _wkFontStroke& stroke = d.m_stroke;
    // Worked out before the first assignment below, while the members still hold the old values;
    // afterwards nothing would differ. If the shadow is off on both sides, an offset of (2, 2)
    // against (0, 0) is no change and renders nothing.
    const bool changed =
        m_fontName != d.m_fontName || m_fFontSize != static_cast<float>(d.m_fontSize) ||
        m_hAlignment != d.m_alignment || m_vAlignment != d.m_vertAlignment ||
        !sameSize(m_tDimensions, d.m_dimensions) || !wkc3BEqual(m_textFillColor, d.m_fontFillColor) ||
        m_shadowEnabled != shadow.m_shadowEnabled ||
        (shadow.m_shadowEnabled &&
         (!sameSize(m_shadowOffset, shadow.m_shadowOffset) || m_shadowOpacity != shadow.m_shadowOpacity ||
          m_shadowBlur != shadow.m_shadowBlur)) ||
        m_strokeEnabled != stroke.m_strokeEnabled ||
        (stroke.m_strokeEnabled &&
         (!wkc3BEqual(m_strokeColor, stroke.m_strokeColor) || m_strokeSize != stroke.m_strokeSize));

    m_fontName = d.m_fontName;
    m_fFontSize = static_cast<float>(d.m_fontSize);
    m_hAlignment = d.m_alignment;
    m_vAlignment = d.m_vertAlignment;
    m_tDimensions = d.m_dimensions;
    m_textFillColor = d.m_fontFillColor;
    m_shadowEnabled = shadow.m_shadowEnabled;
    if (m_shadowEnabled) {
        m_shadowOffset = shadow.m_shadowOffset;
        m_shadowOpacity = shadow.m_shadowOpacity;
        m_shadowBlur = shadow.m_shadowBlur;
    }
    m_strokeEnabled = stroke.m_strokeEnabled;
    if (m_strokeEnabled) {
        m_strokeColor = stroke.m_strokeColor;
        m_strokeSize = stroke.m_strokeSize;
    }
    return changed;
}

void WKLabelTTF::updateTextureIfShowing() {
    // A text a budget held back stays held back through any change of font
    // or layout: each would render it outside the budget that refused it.
    if (!m_string.empty() && !m_textHeldBack) {
        updateTexture();
    }
}

_wkFontDefinition WKLabelTTF::prepareTextDefinition(bool adjustForResolution, float pixelsPerPoint) {
    // With a content scale of 2 and 1.5 pixels per point the scale is 3: a 12-point font becomes
    // 36 pixels and a 100 x 20 box 300 x 60. With false and the default argument it is 1, which is
    // how getTextDefinition stays in points.
    const float scale =
        (adjustForResolution ? WKDirector::sharedDirector()->getContentScaleFactor() : 1.0f) * pixelsPerPoint;
    _wkFontDefinition d;
    d.m_fontSize = pixelFontSize(m_fFontSize, scale);
    d.m_fontName = m_fontName;
    d.m_alignment = m_hAlignment;
    d.m_vertAlignment = m_vAlignment;
    d.m_dimensions = WKSize(m_tDimensions.width * scale, m_tDimensions.height * scale);
    d.m_stroke.m_strokeEnabled = m_strokeEnabled;
    if (m_strokeEnabled) {
        d.m_stroke.m_strokeColor = m_strokeColor;
        d.m_stroke.m_strokeSize = m_strokeSize * scale;
    }
    d.m_shadow.m_shadowEnabled = m_shadowEnabled;
    if (m_shadowEnabled) {
        d.m_shadow.m_shadowOffset = WKSize(m_shadowOffset.width * scale, m_shadowOffset.height * scale);
        d.m_shadow.m_shadowOpacity = m_shadowOpacity;
        d.m_shadow.m_shadowBlur = m_shadowBlur;
    }
    d.m_fontFillColor = m_textFillColor;
    return d;
}

void WKLabelTTF::followPixelsPerPoint() {
    WKTexture2D* texture = getTexture();
    // Compares with the density updateTexture recorded on the texture, so the test turns false
    // once the text is rendered again. An empty or held-back text keeps its old texture, and the
    // test simply repeats at each visit.
    if (texture && texture->getPixelsPerPoint() != WKDirector::sharedDirector()->getPixelsPerPoint()) {
        updateTextureIfShowing();
    }
}

void WKLabelTTF::visit() {
    if (isVisible()) {
        // Runs before the sprite's visit so that this frame already draws the new texture. A
        // hidden label skips it and catches up at the first visit after it is shown.
        followPixelsPerPoint();
    }
    WKSprite::visit();
}

bool WKLabelTTF::updateTexture() {
    // A size that is not a positive number draws nothing: said once, until
    // the label is given a size again.
    const bool badSize = !(m_fFontSize > 0.0f);
    if (badSize && !m_string.empty() && !m_badSizeSaid) {
        // The check is needed because calling an empty std::function throws.
        const std::string name = m_logName ? m_logName() : std::string();
        // describeText returns a temporary that lives until the end of this call, so its c_str()
        // must stay inside the argument list and not move to a pointer variable above.
        WKLog("%s: font size %g is not a size above 0; the text is not shown",
              name.empty() ? describeText(m_string).c_str() : name.c_str(), static_cast<double>(m_fFontSize));
        m_badSizeSaid = true;
    } else if (!badSize) {
        m_badSizeSaid = false;
    }
    ++g_wkDrawWork.labelsShaped;
    WKTexture2D* texture = new WKTexture2D();
    // On a dense display the text is rendered at the pixels' size and shown
    // at its size in points: one texel to a pixel, sharp, not a 1x bitmap
    // stretched.
    texture->setPixelsPerPoint(WKDirector::sharedDirector()->getPixelsPerPoint());
    // The density is read back from the texture, so it must have been set there first; the sizes
    // rendered and the density compared later then agree.
    const _wkFontDefinition definition = prepareTextDefinition(true, texture->getPixelsPerPoint());
    // A failed rendering leaves the texture empty (no GL texture, zero
    // size); it is installed all the same so the old text disappears.
    WKTexture2D::TextRefusal refusal;
    const bool rendered = texture->initWithString(m_string.c_str(), definition, &refusal);
    // This reads the flag left by earlier renderings, so it has to come before the assignment
    // below.
    if (refusal.tooLarge && !m_textTooLarge) {
        // Every setter re-renders: one line for the text, not one per setter.
        const std::string name = m_logName ? m_logName() : std::string();
        WKLog("%s: text of %d x %d pixels is past the %d-pixel limit of a text bitmap; it is not shown",
              name.empty() ? describeText(m_string).c_str() : name.c_str(), refusal.width, refusal.height,
              WKTexture2D::maxTextSide());
    }
    // A refusal by the budget alone leaves the flag as it is, so a text already reported as too
    // large is not logged again after one.
    if (rendered || refusal.tooLarge) {
        m_textTooLarge = refusal.tooLarge;
    }
    // A refusal by the budget sets the flag, after which updateTextureIfShowing does nothing and
    // setString is the way back here. Empty text is in the test so that it drops an old hold even
    // when its rendering does not count as a success.
    if (rendered || refusal.tooLarge || refusal.overBudget || m_string.empty()) {
        m_textHeldBack = refusal.overBudget;
    }
    const WKSize size = texture->getContentSize();
    setTexture(texture);
    // Gives up the reference from new, after setTexture has let the sprite take its own; released
    // earlier, the texture would be gone before it was installed.
    texture->release();
    // The rectangle has to follow each new texture, or the sprite would go on showing the area of
    // the previous text. A failed rendering gives a zero size and so an empty rectangle.
    setTextureRect(WKRect(0.0f, 0.0f, size.width, size.height));
    return true;
}

}  // namespace wick
