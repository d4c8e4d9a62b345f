#include "engine/labels/WKTextFieldTTF.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/director/WKDirector.h"
#include "engine/input/WKIMEDispatcher.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/platform/WKTextRenderer.h"
#include "engine/platform/WKTextShaper.h"
#include "engine/render/WKDrawNode.h"
#include "engine/support/wkUTF8.h"

namespace wick {

namespace {

const char kBullet[] = "\xE2\x80\xA2";  // U+2022

// Characters of UTF-8 text: its code points as the glyphs read them, an
// ill-formed stretch one per maximal subpart.
int utf8CharCount(const std::string& text) {
    std::vector<UTF32> codePoints;
    wkDecodeUTF8Shown(text.data(), text.size(), &codePoints);
    return static_cast<int>(codePoints.size());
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
            // Behind the text.
            m_pSelection = WKDrawNode::create();
            addChild(m_pSelection, -1);
        }
        m_pCaret->setVisible(true);
        m_pSelection->setVisible(true);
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
            m_pSelection->setVisible(false);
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
        replaceSelection(piece);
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
    // The selection, or else one character as a reader sees it before the
    // caret: a letter with its marks, a Devanagari syllable's signs, an
    // emoji sequence.
    const size_t caret = std::min(getSelectionEnd(), m_inputText.size());
    const size_t selected = std::min(getSelectionStart(), caret);
    if (caret == 0) {
        return;
    }
    RetainScope alive(this);
    const size_t start = selected < caret ? selected : WKTextShaper::lastGraphemeStart(m_inputText.substr(0, caret));
    const size_t deleteLength = caret - start;

    if (m_pDelegate &&
        m_pDelegate->onTextFieldDeleteBackward(this, m_inputText.c_str() + start, static_cast<int>(deleteLength))) {
        return;
    }

    if (deleteLength >= m_inputText.size()) {
        m_inputText.clear();
        m_nCharCount = 0;
        m_caret = m_anchor = 0;
        WKLabelTTF::setString(m_placeHolder.c_str());
        placeCaret();
        return;
    }
    setString((m_inputText.substr(0, start) + m_inputText.substr(caret)).c_str());
    m_caret = m_anchor = start;
    placeCaret();
}

void WKTextFieldTTF::replaceSelection(const std::string& piece) {
    const size_t end = std::min(getSelectionEnd(), m_inputText.size());
    const size_t start = std::min(getSelectionStart(), end);
    setString((m_inputText.substr(0, start) + piece + m_inputText.substr(end)).c_str());
    m_caret = m_anchor = m_bSecureTextEntry ? m_inputText.size() : start + piece.size();
    placeCaret();
}

std::vector<WKCaretStop> WKTextFieldTTF::caretStops() {
    std::vector<WKSelectionSpan> unused;
    return lineStops(0, 0, &unused);
}

std::vector<WKCaretStop> WKTextFieldTTF::lineStops(size_t start, size_t end, std::vector<WKSelectionSpan>* spans) {
    spans->clear();
    const _wkFontDefinition d = prepareTextDefinition(true, WKDirector::sharedDirector()->getPixelsPerPoint());
    WKTextRenderer renderer;
    if (m_inputText.empty() || m_fFontSize <= 0.0f || !renderer.init(d.m_fontName.c_str(), d.m_fontSize)) {
        return {WKCaretStop{m_inputText.size(), 0.0f}};
    }
    // Shown as bullets or another mask, the text has one stop: its end.
    const char* shown = WKLabelTTF::getString();
    std::vector<WKCaretStop> stops = renderer.caretStops(shown);
    const bool masked = m_inputText != shown;
    float width = 0.0f;
    for (const WKCaretStop& stop : stops) width = std::max(width, stop.x);
    if (masked) {
        stops.assign(1, WKCaretStop{m_inputText.size(), width});
    }
    if (start < end) {
        // A masked text's selection is all of it.
        *spans = masked ? std::vector<WKSelectionSpan>{WKSelectionSpan{0.0f, width}}
                        : renderer.selectionSpans(shown, start, end);
    }
    // In a box the line stands where its alignment puts it; a paragraph
    // that reads right to left starts at the right.
    const float scale = static_cast<float>(d.m_fontSize) / m_fFontSize;
    const float room = std::max(0.0f, getContentSize().width - width / scale);
    const bool rightToLeft = !stops.empty() && stops.front().x > stops.back().x;
    const float left = m_hAlignment == 2 ? room : m_hAlignment == 3 ? room / 2 : rightToLeft ? room : 0.0f;
    for (WKCaretStop& stop : stops) stop.x = left + stop.x / scale;
    for (WKSelectionSpan& span : *spans) {
        span.left = left + span.left / scale;
        span.right = left + span.right / scale;
    }
    return stops;
}

void WKTextFieldTTF::moveCaret(int step) {
    if (step == 0) {
        return;
    }
    const std::vector<WKCaretStop> stops = caretStops();
    size_t moved = WKTextShaper::caretMoved(stops, std::min(m_caret, m_inputText.size()), step);
    if (getSelectionStart() != getSelectionEnd()) {
        // The selection's edge on that side as seen.
        float startX = 0.0f, endX = 0.0f;
        for (const WKCaretStop& stop : stops) {
            if (stop.offset == getSelectionStart()) startX = stop.x;
            if (stop.offset == getSelectionEnd()) endX = stop.x;
        }
        moved = (step < 0) == (startX <= endX) ? getSelectionStart() : getSelectionEnd();
    }
    if (moved != m_caret || m_anchor != moved) {
        m_caret = m_anchor = moved;
        placeCaret();
    }
}

void WKTextFieldTTF::extendSelection(int step) {
    const size_t moved = WKTextShaper::caretMoved(caretStops(), std::min(m_caret, m_inputText.size()), step);
    if (moved != m_caret) {
        m_caret = moved;
        placeCaret();
    }
}

std::string WKTextFieldTTF::getSelectedText() const {
    const size_t end = std::min(getSelectionEnd(), m_inputText.size());
    return m_inputText.substr(std::min(getSelectionStart(), end), end - std::min(getSelectionStart(), end));
}

void WKTextFieldTTF::setSelection(size_t anchor, size_t caret) {
    // Each offset back to the nearest place a caret may stand at or before
    // it; 0 always is one.
    const std::vector<WKCaretStop> stops = caretStops();
    auto place = [&stops](size_t offset) {
        size_t best = 0;
        for (const WKCaretStop& stop : stops) {
            if (stop.offset <= offset) best = std::max(best, stop.offset);
        }
        return best;
    };
    m_anchor = place(anchor);
    m_caret = place(caret);
    placeCaret();
}

std::vector<WKSelectionSpan> WKTextFieldTTF::getSelectionSpans() {
    std::vector<WKSelectionSpan> spans;
    if (getSelectionStart() < getSelectionEnd()) {
        lineStops(getSelectionStart(), getSelectionEnd(), &spans);
    }
    return spans;
}

void WKTextFieldTTF::setSelectionColor(const wkColor4F& color) {
    m_selectionColor = color;
    placeCaret();
}

float WKTextFieldTTF::getCaretX() { return caretXAmong(caretStops()); }

float WKTextFieldTTF::caretXAmong(const std::vector<WKCaretStop>& stops) const {
    const size_t caret = std::min(m_caret, m_inputText.size());
    for (const WKCaretStop& stop : stops) {
        if (stop.offset == caret) return stop.x;
    }
    return 0.0f;
}

// The caret's line and the selection made again only when they moved: a
// field left alone sets no text per frame.
void WKTextFieldTTF::placeCaret() { m_bCaretMoved = true; }

void WKTextFieldTTF::drawCaret() {
    if (!m_bCaretMoved || !m_pCaret || !m_pCaret->isVisible()) {
        return;
    }
    m_bCaretMoved = false;
    m_pCaret->clear();
    // One layout of the line gives both the caret's place and the
    // selection's pieces.
    std::vector<WKSelectionSpan> spans;
    const float x = caretXAmong(lineStops(getSelectionStart(), getSelectionEnd(), &spans));
    const wkColor3B c = getColor();
    const wkColor4F colour = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
    const float height = std::max(getContentSize().height, m_fFontSize);
    // A line a point wide, square-ended, on the caret's place.
    const WKPoint corners[] = {WKPoint(x - 0.5f, 0), WKPoint(x + 0.5f, 0), WKPoint(x + 0.5f, height),
                               WKPoint(x - 0.5f, height)};
    m_pCaret->drawPolygon(corners, 4, colour, 0, colour);
    // The selection's pieces, the field's height; pieces that touch are
    // one rectangle, with no seam where two runs meet.
    m_pSelection->clear();
    std::vector<WKSelectionSpan> pieces;
    for (const WKSelectionSpan& span : spans) {
        if (!pieces.empty() && std::fabs(pieces.back().right - span.left) < 0.01f) {
            pieces.back().right = span.right;
        } else {
            pieces.push_back(span);
        }
    }
    for (const WKSelectionSpan& span : pieces) {
        const WKPoint piece[] = {WKPoint(span.left, 0), WKPoint(span.right, 0), WKPoint(span.right, height),
                                 WKPoint(span.left, height)};
        m_pSelection->drawPolygon(piece, 4, m_selectionColor, 0, m_selectionColor);
    }
}

void WKTextFieldTTF::visit() {
    // Before the children are visited: the selection is one, behind the
    // text.
    drawCaret();
    WKLabelTTF::visit();
}

const char* WKTextFieldTTF::getContentText() { return m_inputText.c_str(); }

void WKTextFieldTTF::setString(const char* text) {
    // Copy before replacing: the text may be this field's own (getString).
    std::string input = text ? text : "";
    m_inputText.swap(input);
    m_nCharCount = utf8CharCount(m_inputText);
    m_caret = m_anchor = m_inputText.size();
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
