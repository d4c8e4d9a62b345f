#include "engine/labels/WKTextFieldTTF.h"

#include <cstring>

#include "engine/director/WKDirector.h"
#include "engine/input/WKIMEDispatcher.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/platform/WKTextShaper.h"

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
    }
    return attached;
}

bool WKTextFieldTTF::detachWithIME() {
    const bool detached = WKIMEDelegate::detachWithIME();
    if (detached) {
        setKeyboardOpen(false);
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
        setString((m_inputText + piece).c_str());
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
    const size_t length = m_inputText.size();
    if (length == 0) {
        return;
    }
    RetainScope alive(this);
    // One character as a reader sees it: a letter with its marks, a
    // Devanagari syllable's signs, an emoji sequence.
    const size_t start = WKTextShaper::lastGraphemeStart(m_inputText);
    const size_t deleteLength = length - start;

    if (m_pDelegate &&
        m_pDelegate->onTextFieldDeleteBackward(this, m_inputText.c_str() + start, static_cast<int>(deleteLength))) {
        return;
    }

    if (deleteLength >= m_inputText.size()) {
        m_inputText.clear();
        m_nCharCount = 0;
        WKLabelTTF::setString(m_placeHolder.c_str());
        return;
    }
    setString(m_inputText.substr(0, m_inputText.size() - deleteLength).c_str());
}

const char* WKTextFieldTTF::getContentText() { return m_inputText.c_str(); }

void WKTextFieldTTF::setString(const char* text) {
    // Copy before replacing: the text may be this field's own (getString).
    std::string input = text ? text : "";
    m_inputText.swap(input);
    m_nCharCount = utf8CharCount(m_inputText);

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
