#include "extensions/gui/widgets/Label.h"

#include <algorithm>
#include <climits>

#include "engine/labels/WKLabelTTF.h"
#include "engine/support/wkTruncatedInt.h"
#include "engine/textures/WKTextBudget.h"

namespace wick {
namespace ui {

Label::Label()
    : m_touchScaleChangeEnabled(false),
      m_normalScaleValueX(1.0f),
      m_normalScaleValueY(1.0f),
      m_fontName("Thonburi"),
      m_fontSize(10),
      m_onSelectedScaleOffset(0.5f),
      m_pLabelRenderer(nullptr) {}

Label::~Label() {
    // The renderer may outlive the widget (anyone may retain it).
    if (m_pLabelRenderer) {
        m_pLabelRenderer->setLogName(nullptr);
    }
}

Label* Label::create() {
    Label* label = new Label();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

WKObject* Label::createInstance() { return Label::create(); }

void Label::initRenderer() {
    m_pLabelRenderer = WKLabelTTF::create();
    // The label's own face from the start: a label whose file names no font
    // draws in the face its clone is given (the clone copies the name), not
    // in the renderer's default.
    m_pLabelRenderer->setFontName(m_fontName.c_str());
    m_pLabelRenderer->setLogName([this] { return "Label \"" + std::string(getName()) + "\""; });
    WKNode::addChildWithZTag(m_pLabelRenderer, -1, -1);
}

// ---- text ----

void Label::setText(const std::string& text) {
    m_pLabelRenderer->setString(text.c_str());
    fitRendererToSize();
}

const char* Label::getText() const { return m_pLabelRenderer->getString(); }

void Label::setFontSize(int size) {
    m_fontSize = size;
    m_pLabelRenderer->setFontSize(static_cast<float>(size));
    fitRendererToSize();
}

void Label::setFontName(const std::string& name) {
    m_fontName = name;
    m_pLabelRenderer->setFontName(name.c_str());
    fitRendererToSize();
}

void Label::setTextAreaSize(const WKSize& size) {
    m_pLabelRenderer->setDimensions(size);
    fitRendererToSize();
}

WKSize Label::getTextAreaSize() const { return m_pLabelRenderer->getDimensions(); }

void Label::setTextHorizontalAlignment(int alignment) {
    m_pLabelRenderer->setHorizontalAlignment(alignment);
    fitRendererToSize();
}

void Label::setTextVerticalAlignment(int alignment) {
    m_pLabelRenderer->setVerticalAlignment(alignment);
    fitRendererToSize();
}

// ---- fitting ----

void Label::fitRendererToSize() {
    if (m_ignoreSize) {
        m_pLabelRenderer->setDimensions(WKSizeZero);
        m_pLabelRenderer->setScale(1.0f);
        m_size = m_pLabelRenderer->getContentSize();
        m_normalScaleValueX = m_normalScaleValueY = 1.0f;
        return;
    }
    // A larger box would render a bitmap no screen shows; the text is scaled
    // up to the widget's size instead.
    m_pLabelRenderer->setDimensions(
        WKSize(std::min(m_size.width, kMaxTextSide), std::min(m_size.height, kMaxTextSide)));
    const WKSize& textureSize = m_pLabelRenderer->getContentSize();
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        m_pLabelRenderer->setScale(1.0f);
        return;
    }
    const float scaleX = m_size.width / textureSize.width;
    const float scaleY = m_size.height / textureSize.height;
    m_pLabelRenderer->setScaleX(scaleX);
    m_pLabelRenderer->setScaleY(scaleY);
    m_normalScaleValueX = scaleX;
    m_normalScaleValueY = scaleY;
}

void Label::onSizeChanged() {
    Widget::onSizeChanged();
    // A text that its file's budget held back is not rendered again because
    // the size changed (entering, a layout, a parent's new size): it keeps
    // showing nothing until the program sets a text.
    const WKTextBudget::HoldBack heldBack(getTextBudget() > 0 && m_pLabelRenderer->isTextHeldBack());
    fitRendererToSize();
}

const WKSize& Label::getContentSize() { return m_pLabelRenderer->getContentSize(); }

// ---- states, looks ----

void Label::onPressStateChangedToNormal() {
    if (!m_touchScaleChangeEnabled) {
        return;
    }
    m_pLabelRenderer->setScaleX(m_normalScaleValueX);
    m_pLabelRenderer->setScaleY(m_normalScaleValueY);
}

void Label::onPressStateChangedToPressed() {
    if (!m_touchScaleChangeEnabled) {
        return;
    }
    m_pLabelRenderer->setScaleX(m_normalScaleValueX + m_onSelectedScaleOffset);
    m_pLabelRenderer->setScaleY(m_normalScaleValueY + m_onSelectedScaleOffset);
}

void Label::onPressStateChangedToDisabled() {}

void Label::setAnchorPoint(const WKPoint& anchorPoint) {
    Widget::setAnchorPoint(anchorPoint);
    if (m_pLabelRenderer) {
        m_pLabelRenderer->setAnchorPoint(anchorPoint);
    }
}

WKNode* Label::getVirtualRenderer() { return m_pLabelRenderer; }

std::string Label::getDescription() const { return "Label"; }

void Label::updateRendererColor() { applyColorToRenderer(m_pLabelRenderer); }

void Label::updateRendererOpacity() { applyOpacityToRenderer(m_pLabelRenderer); }

void Label::updateRendererRGBA() { applyRGBAToRenderer(m_pLabelRenderer); }

void Label::updateFlippedX() { m_pLabelRenderer->setFlipX(m_flipX); }

void Label::updateFlippedY() { m_pLabelRenderer->setFlipY(m_flipY); }

// ---- cloning ----

Widget* Label::createCloneInstance() { return Label::create(); }

void Label::copySpecialProperties(Widget* widget) {
    Label* model = dynamic_cast<Label*>(widget);
    if (model == nullptr) {
        return;
    }
    // A text that a budget held back (past its file's budget) is not
    // rendered again: the clone keeps it and shows nothing, as the model.
    const WKTextBudget::HoldBack heldBack(model->m_pLabelRenderer->isTextHeldBack());
    setFontName(model->m_fontName);
    // The renderer's size, truncated: the stored size may never have reached it.
    setFontSize(truncatedInt(model->m_pLabelRenderer->getFontSize()));
    setText(model->getText());
    setTouchScaleEnabled(model->m_touchScaleChangeEnabled);
    setTextHorizontalAlignment(model->m_pLabelRenderer->getHorizontalAlignment());
    setTextVerticalAlignment(model->m_pLabelRenderer->getVerticalAlignment());
    setTextAreaSize(model->m_pLabelRenderer->getDimensions());
}

}  // namespace ui
}  // namespace wick
