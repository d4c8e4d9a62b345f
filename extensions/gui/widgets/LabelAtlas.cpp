/*
 * Shows a string through a character-map renderer and keeps that renderer fitted to the widget.
 * setProperty is the one way in for content: it stores the raw values, passes checked ones to the
 * renderer, then anchors and refits. A size change repeats only the refit. The stored raw values
 * are what a clone is built from. The renderer exists only once initRenderer has run, and
 * setProperty needs it.
 */
#include "extensions/gui/widgets/LabelAtlas.h"

#include "extensions/gui/widgets/UIWKLabelAtlas.h"

namespace wick {
namespace ui {

namespace {

// A file can carry any number: a negative cell size would reach the
// renderer's unsigned sizes as a label four billion points wide.
unsigned int cellSize(int size) { return size > 0 ? static_cast<unsigned int>(size) : 0u; }

}  // namespace

LabelAtlas::LabelAtlas() : m_pLabelAtlasRenderer(nullptr), m_itemWidth(0), m_itemHeight(0) {}

LabelAtlas::~LabelAtlas() {}

LabelAtlas* LabelAtlas::create() {
    LabelAtlas* label = new LabelAtlas();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

WKObject* LabelAtlas::createInstance() { return LabelAtlas::create(); }

void LabelAtlas::initRenderer() {
    m_pLabelAtlasRenderer = UIWKLabelAtlas::create();
    WKNode::addChildWithZTag(m_pLabelAtlasRenderer, -1, -1);
}

void LabelAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap) {
    m_stringValue = stringValue;
    m_charMapFileName = charMapFile;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startCharMap = startCharMap;
    // Only the first byte of the start string counts, so "012" gives 48, the code of '0'. The cast
    // keeps bytes above 127 from turning negative.
    const unsigned char startCharacter = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    // The members keep the sizes as given while the renderer gets them held to zero or more: a
    // width of -5 stays -5 in m_itemWidth but arrives as 0.
    m_pLabelAtlasRenderer->setProperty(stringValue, charMapFile, cellSize(itemWidth), cellSize(itemHeight),
                                       startCharacter);
    updateAnchorPoint();
    // Must follow the renderer's setProperty, since the fit reads the size of the new text.
    fitRendererToSize();
}

void LabelAtlas::fitRendererToSize() {
    // When the size is ignored, the widget takes the text's size and the text is drawn at scale 1.
    if (m_ignoreSize) {
        m_pLabelAtlasRenderer->setScale(1.0f);
        m_size = m_pLabelAtlasRenderer->getContentSize();
        return;
    }
    const WKSize& textSize = m_pLabelAtlasRenderer->getContentSize();
    // With no text area there is nothing to stretch, and the divisions below would divide by zero.
    if (textSize.width <= 0.0f || textSize.height <= 0.0f) {
        m_pLabelAtlasRenderer->setScale(1.0f);
        return;
    }
    // The axes scale separately: text of 60 by 20 in a widget of 120 by 30 gets scales 2 and 1.5.
    m_pLabelAtlasRenderer->setScaleX(m_size.width / textSize.width);
    m_pLabelAtlasRenderer->setScaleY(m_size.height / textSize.height);
}

void LabelAtlas::onSizeChanged() {
    Widget::onSizeChanged();
    fitRendererToSize();
}

const WKSize& LabelAtlas::getContentSize() { return m_pLabelAtlasRenderer->getContentSize(); }

void LabelAtlas::setAnchorPoint(const WKPoint& anchorPoint) {
    Widget::setAnchorPoint(anchorPoint);
    // The pointer is null from construction until initRenderer, so an anchor set in between
    // reaches only the widget.
    if (m_pLabelAtlasRenderer) {
        m_pLabelAtlasRenderer->setAnchorPoint(anchorPoint);
    }
}

WKNode* LabelAtlas::getVirtualRenderer() { return m_pLabelAtlasRenderer; }

std::string LabelAtlas::getDescription() const { return "LabelAtlas"; }

void LabelAtlas::updateRendererColor() { applyColorToRenderer(m_pLabelAtlasRenderer); }

void LabelAtlas::updateRendererOpacity() { applyOpacityToRenderer(m_pLabelAtlasRenderer); }

void LabelAtlas::updateRendererRGBA() { applyRGBAToRenderer(m_pLabelAtlasRenderer); }

Widget* LabelAtlas::createCloneInstance() { return LabelAtlas::create(); }

void LabelAtlas::copySpecialProperties(Widget* widget) {
    LabelAtlas* model = dynamic_cast<LabelAtlas*>(widget);
    if (model == nullptr) {
        return;
    }
    // Passes on the raw stored sizes; setProperty limits them again for the clone's own renderer.
    setProperty(model->m_stringValue, model->m_charMapFileName, model->m_itemWidth, model->m_itemHeight,
                model->m_startCharMap);
}

}  // namespace ui
}  // namespace wick
