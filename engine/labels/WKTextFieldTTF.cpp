#include "engine/labels/WKTextFieldTTF.h"

#include <algorithm>
#include <cstring>

#include "engine/director/WKDirector.h"
#include "engine/input/WKIMEDispatcher.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/platform/WKTextRenderer.h"
#include "engine/platform/WKTextShaper.h"
#include "engine/render/WKDrawNode.h"

namespace wick {

namespace {

const char kBullet[] = "\xE2\x80\xA2";  // U+2022

inline bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Characters of UTF-8 text: the bytes that do not continue a sequence.
int utf8CharCount(const std::string& text) {
    int count = 0;
    for (unsigned char c : text) {
        if (!isContinuationByte(c)) {
            ++count;
        }
    }
    return count;
}

void setKeyboardOpen(bool open) {
    if (WKEGLViewProtocol* view = WKDirector::sharedDirector()->getOpenGLView()) {
        view->setIMEKeyboardState(open);
    }
}

// Keeps an object alive across calls out to code that may release it.
class RetainScope {
public:
    explicit RetainScope(WKObject* object) : m_object(object) { m_object->retain(); }
    ~RetainScope() { m_object->release(); }

private:
    RetainScope(const RetainScope&) = delete;
    RetainScope& operator=(const RetainScope&) = delete;
    WKObject* m_object;
};

}  // namespace

WKTextFieldTTF::WKTextFieldTTF()
    : m_pDelegate(nullptr), m_nCharCount(0), m_placeHolderColor(wkc3(127, 127, 127)), m_bSecureTextEntry(false) {}

WKTextFieldTTF::~WKTextFieldTTF() {
    // Leaving while attached would keep the keyboard open with nothing to
    // type into, and touches stay blocked while it shows.
    WKIMEDispatcher* dispatcher = WKIMEDispatcher::sharedDispatcher();
    if (dispatcher->getAttachedDelegate() == static_cast<WKIMEDelegate*>(this)) {
        dispatcher->removeDelegate(this);
        setKeyboardOpen(false);
    }
}

WKTextFieldTTF* WKTextFieldTTF::create(const char* placeholder, const char* fontName, float fontSize) {
    return create(placeholder, WKSizeZero, 0, fontName, fontSize);
}

WKTextFieldTTF* WKTextFieldTTF::create(const char* placeholder, const WKSize& dimensions, int hAlignment,
                                       const char* fontName, float fontSize) {
    WKTextFieldTTF* field = new WKTextFieldTTF();
    if (!field->initWithStringDimensions("", fontName, fontSize, dimensions, hAlignment, 0)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    field->setPlaceHolder(placeholder);
    return field;
}

// ---- keyboard ------------------------------------------------------------

bool WKTextFieldTTF::attachWithIME() {
    const bool attached = WKIMEDelegate::attachWithIME();
    if (attached) {
        setKeyboardOpen(true);
        // The caret shows while the field is attached.
        if (!m_pCaret) {
            m_pCaret = WKDrawNode::create();
            addChild(m_pCaret);
        }
        m_pCaret->setVisible(true);
        placeCaret();
    }
    return attached;
}

bool WKTextFieldTTF::detachWithIME() {
    const bool detached = WKIMEDelegate::detachWithIME();
    if (detached) {
        setKeyboardOpen(false);
        if (m_pCaret) {
            m_pCaret->setVisible(false);
        }
    }
    return detached;
}

bool WKTextFieldTTF::canAttachWithIME() { return !m_pDelegate || !m_pDelegate->onTextFieldAttachWithIME(this); }

bool WKTextFieldTTF::canDetachWithIME() { return !m_pDelegate || !m_pDelegate->onTextFieldDetachWithIME(this); }

// ---- editing -------------------------------------------------------------

void WKTextFieldTTF::insertText(const char* text, int len) {
    if (!text || len < 1) {
        return;
    }
    RetainScope alive(this);
    // Never read past the caller's terminator, whatever length it claims.
    std::string piece(text, strnlen(text, static_cast<size_t>(len)));
    const size_t lineFeed = piece.find('\n');
    const bool endsInput = lineFeed != std::string::npos;
    if (endsInput) {
        piece.erase(lineFeed);
    }

    if (!piece.empty()) {
        if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, piece.c_str(), static_cast<int>(piece.size()))) {
            return;
        }
        const size_t caret = std::min(m_caret, m_inputText.size());
        setString((m_inputText.substr(0, caret) + piece + m_inputText.substr(caret)).c_str());
        m_caret = m_bSecureTextEntry ? m_inputText.size() : caret + piece.size();
        placeCaret();
    }

    if (!endsInput) {
        return;
    }
    if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, "\n", 1)) {
        return;
    }
    detachWithIME();
}

void WKTextFieldTTF::deleteBackward() {
    const size_t caret = std::min(m_caret, m_inputText.size());
    if (caret == 0) {
        return;
    }
    RetainScope alive(this);
    // One character as a reader sees it: a letter with its marks, a
    // Devanagari syllable's signs, an emoji sequence.
    const size_t start = WKTextShaper::lastGraphemeStart(m_inputText.substr(0, caret));
    const size_t deleteLength = caret - start;

    if (m_pDelegate &&
        m_pDelegate->onTextFieldDeleteBackward(this, m_inputText.c_str() + start, static_cast<int>(deleteLength))) {
        return;
    }

    if (deleteLength >= m_inputText.size()) {
        m_inputText.clear();
        m_nCharCount = 0;
        m_caret = 0;
        WKLabelTTF::setString(m_placeHolder.c_str());
        placeCaret();
        return;
    }
    setString((m_inputText.substr(0, start) + m_inputText.substr(caret)).c_str());
    m_caret = start;
    placeCaret();
}

std::vector<WKCaretStop> WKTextFieldTTF::caretStops() {
    // Set as the label renders it, at its pixel size, then in points.
    const _wkFontDefinition d = prepareTextDefinition(true, WKDirector::sharedDirector()->getPixelsPerPoint());
    WKTextRenderer renderer;
    if (m_inputText.empty() || m_fFontSize <= 0.0f || !renderer.init(d.m_fontName.c_str(), d.m_fontSize)) {
        return {WKCaretStop{m_inputText.size(), 0.0f}};
    }
    // Shown as bullets or another mask, the text has one stop: its end.
    const char* shown = WKLabelTTF::getString();
    std::vector<WKCaretStop> stops = renderer.caretStops(shown);
    if (m_inputText != shown) {
        float end = 0.0f;
        for (const WKCaretStop& stop : stops) end = std::max(end, stop.x);
        stops.assign(1, WKCaretStop{m_inputText.size(), end});
    }
    const float scale = static_cast<float>(d.m_fontSize) / m_fFontSize;
    float line = 0.0f;
    for (const WKCaretStop& stop : stops) line = std::max(line, stop.x / scale);
    // In a box the line stands where its alignment puts it; a paragraph
    // that reads right to left starts at the right.
    const float room = std::max(0.0f, getContentSize().width - line);
    const bool rightToLeft = !stops.empty() && stops.front().x > stops.back().x;
    const float left = m_hAlignment == 2 ? room : m_hAlignment == 3 ? room / 2 : rightToLeft ? room : 0.0f;
    for (WKCaretStop& stop : stops) stop.x = left + stop.x / scale;
    return stops;
}

void WKTextFieldTTF::moveCaret(int step) {
    const size_t moved = WKTextShaper::caretMoved(caretStops(), std::min(m_caret, m_inputText.size()), step);
    if (moved != m_caret) {
        m_caret = moved;
        placeCaret();
    }
}

float WKTextFieldTTF::getCaretX() {
    const size_t caret = std::min(m_caret, m_inputText.size());
    for (const WKCaretStop& stop : caretStops()) {
        if (stop.offset == caret) return stop.x;
    }
    return 0.0f;
}

void WKTextFieldTTF::placeCaret() { m_bCaretMoved = true; }

void WKTextFieldTTF::drawCaret() {
    if (!m_bCaretMoved || !m_pCaret || !m_pCaret->isVisible()) {
        return;
    }
    m_bCaretMoved = false;
    m_pCaret->clear();
    const float x = getCaretX();
    const wkColor3B c = getColor();
    const wkColor4F colour = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
    const float height = std::max(getContentSize().height, m_fFontSize);
    // A line a point wide, square-ended, on the caret's place.
    const WKPoint corners[] = {WKPoint(x - 0.5f, 0), WKPoint(x + 0.5f, 0), WKPoint(x + 0.5f, height),
                               WKPoint(x - 0.5f, height)};
    m_pCaret->drawPolygon(corners, 4, colour, 0, colour);
}

const char* WKTextFieldTTF::getContentText() { return m_inputText.c_str(); }

void WKTextFieldTTF::setString(const char* text) {
    // Copy before replacing: the text may be this field's own (getString).
    std::string input = text ? text : "";
    m_inputText.swap(input);
    m_nCharCount = utf8CharCount(m_inputText);
    m_caret = m_inputText.size();
    placeCaret();

    if (m_inputText.empty()) {
        WKLabelTTF::setString(m_placeHolder.c_str());
        return;
    }
    if (!m_bSecureTextEntry) {
        WKLabelTTF::setString(m_inputText.c_str());
        return;
    }
    std::string bullets;
    bullets.reserve(static_cast<size_t>(m_nCharCount) * (sizeof(kBullet) - 1));
    for (int i = 0; i < m_nCharCount; ++i) {
        bullets += kBullet;
    }
    WKLabelTTF::setString(bullets.c_str());
}

const char* WKTextFieldTTF::getString() { return m_inputText.c_str(); }

void WKTextFieldTTF::setPlaceHolder(const char* text) {
    m_placeHolder = text ? text : "";
    if (m_inputText.empty()) {
        WKLabelTTF::setString(m_placeHolder.c_str());
    }
}

void WKTextFieldTTF::setSecureTextEntry(bool value) {
    if (m_bSecureTextEntry != value) {
        m_bSecureTextEntry = value;
        setString(getString());
    }
}

// ---- drawing -------------------------------------------------------------

void WKTextFieldTTF::draw() {
    // The caret's line made again only when it moved: a field left alone
    // sets no text per frame.
    drawCaret();
    if (m_pDelegate && m_pDelegate->onDraw(this)) {
        return;
    }
    if (!m_inputText.empty()) {
        WKSprite::draw();
        return;
    }
    // The placeholder: drawn in its own colour, the node's colour kept.
    const wkColor3B saved = getColor();
    WKSprite::setColor(m_placeHolderColor);
    WKSprite::draw();
    WKSprite::setColor(saved);
}

}  // namespace wick
