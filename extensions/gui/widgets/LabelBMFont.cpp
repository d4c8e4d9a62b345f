/*
 * Keeps one bitmap-font renderer as a child and replaces it whole for each new font file.
 * setFntFile and setText store their value first and then reach fitRendererToSize, which either
 * gives the widget the text's size or scales the text to the widget. Two flags gate the text:
 * m_fntFileHasInit says that a font file was given, m_rendererHasFont that the current renderer
 * really got its font.
 */
#include "extensions/gui/widgets/LabelBMFont.h"

#include "engine/labels/WKLabelBMFont.h"

namespace wick {
namespace ui {

LabelBMFont::LabelBMFont() : m_pLabelBMFontRenderer(nullptr), m_fntFileHasInit(false), m_rendererHasFont(false) {}

LabelBMFont::~LabelBMFont() {}

LabelBMFont* LabelBMFont::create() {
    LabelBMFont* label = new LabelBMFont();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

WKObject* LabelBMFont::createInstance() { return LabelBMFont::create(); }

void LabelBMFont::initRenderer() {
    m_pLabelBMFontRenderer = WKLabelBMFont::create();
    m_rendererHasFont = false;
    WKNode::addChildWithZTag(m_pLabelBMFontRenderer, -1, -1);
}

void LabelBMFont::setFntFile(const char* fileName) {
    if (fileName == nullptr || fileName[0] == '\0') {
        return;
    }
    m_fntFileName = fileName;
    if (m_pLabelBMFontRenderer) {
        WKNode::removeChildWithCleanup(m_pLabelBMFontRenderer, true);
        m_pLabelBMFontRenderer = nullptr;
    }
    // initRenderer clears m_rendererHasFont, so the result of the font init must be stored after
    // it.
    initRenderer();
    m_rendererHasFont = m_pLabelBMFontRenderer->initWithString("", fileName, -1.0f, 0, WKPointZero);
    updateAnchorPoint();
    fitRendererToSize();
    // Set before setText, which stops after storing the text while this flag is false.
    m_fntFileHasInit = true;
    setText(m_stringValue.c_str());
}

void LabelBMFont::setText(const char* text) {
    if (text == nullptr) {
        return;
    }
    // Copied before use: the text may be this widget's own.
    m_stringValue = std::string(text);
    if (!m_fntFileHasInit) {
        return;
    }
    // Without a font setString is skipped, yet the text stays stored for the next setFntFile to
    // show.
    if (m_rendererHasFont) {
        m_pLabelBMFontRenderer->setString(m_stringValue.c_str());
    }
    fitRendererToSize();
}

void LabelBMFont::fitRendererToSize() {
    if (m_ignoreSize) {
        m_pLabelBMFontRenderer->setScale(1.0f);
        m_size = m_pLabelBMFontRenderer->getContentSize();
        return;
    }
    const WKSize& textSize = m_pLabelBMFontRenderer->getContentSize();
    // A text without area gives nothing to divide by. For a 100 x 25 text in a 200 x 50 widget
    // both scales below are 2.
    if (textSize.width <= 0.0f || textSize.height <= 0.0f) {
        m_pLabelBMFontRenderer->setScale(1.0f);
        return;
    }
    m_pLabelBMFontRenderer->setScaleX(m_size.width / textSize.width);
    m_pLabelBMFontRenderer->setScaleY(m_size.height / textSize.height);
}

void LabelBMFont::onSizeChanged() {
    Widget::onSizeChanged();
    fitRendererToSize();
}

const WKSize& LabelBMFont::getContentSize() { return m_pLabelBMFontRenderer->getContentSize(); }

void LabelBMFont::setAnchorPoint(const WKPoint& anchorPoint) {
    Widget::setAnchorPoint(anchorPoint);
    if (m_pLabelBMFontRenderer) {
        m_pLabelBMFontRenderer->setAnchorPoint(anchorPoint);
    }
}

WKNode* LabelBMFont::getVirtualRenderer() { return m_pLabelBMFontRenderer; }

std::string LabelBMFont::getDescription() const { return "LabelBMFont"; }

void LabelBMFont::updateRendererColor() { applyColorToRenderer(m_pLabelBMFontRenderer); }

void LabelBMFont::updateRendererOpacity() { applyOpacityToRenderer(m_pLabelBMFontRenderer); }

void LabelBMFont::updateRendererRGBA() { applyRGBAToRenderer(m_pLabelBMFontRenderer); }

Widget* LabelBMFont::createCloneInstance() { return LabelBMFont::create(); }

void LabelBMFont::copySpecialProperties(Widget* widget) {
    LabelBMFont* model = dynamic_cast<LabelBMFont*>(widget);
    if (model == nullptr) {
        return;
    }
    // With an empty font name this does nothing, and on a fresh clone setText then only stores the
    // text.
    setFntFile(model->m_fntFileName.c_str());
    setText(model->m_stringValue.c_str());
}

}  // namespace ui
}  // namespace wick
