/*
 * Shows a check box from five sprites, three boxes and two crosses, and flips its selection when a
 * touch is released on it. Loading an image stores its name for cloning, then goes through
 * loadInto, which fits the sprite to the widget and restores its looks. Press states pick which
 * box is visible, while the selection controls the cross. A tap runs through onTouchEnded, which
 * changes the state first and then tells the state listener. The sprites must exist before a state
 * or image is set, as most methods use them without a test.
 */
#include "extensions/gui/widgets/CheckBox.h"

#include "engine/input/WKTouch.h"
#include "engine/sprites/WKSprite.h"

namespace wick {
namespace ui {

// m_isSelected starts true although a new box ends up unselected; init depends on that.
CheckBox::CheckBox()
    : m_pBackGroundBoxRenderer(nullptr),
      m_pBackGroundSelectedBoxRenderer(nullptr),
      m_pFrontCrossRenderer(nullptr),
      m_pBackGroundBoxDisabledRenderer(nullptr),
      m_pFrontCrossDisabledRenderer(nullptr),
      m_isSelected(true),
      m_pSelectedStateEventListener(nullptr),
      m_pfnSelectedStateEventSelector(nullptr),
      m_backGroundTexType(kWidgetTextureImageFile),
      m_backGroundSelectedTexType(kWidgetTextureImageFile),
      m_frontCrossTexType(kWidgetTextureImageFile),
      m_backGroundDisabledTexType(kWidgetTextureImageFile),
      m_frontCrossDisabledTexType(kWidgetTextureImageFile) {}

CheckBox::~CheckBox() {
    m_pSelectedStateEventListener = nullptr;
    m_pfnSelectedStateEventSelector = nullptr;
}

CheckBox* CheckBox::create() {
    CheckBox* checkBox = new CheckBox();
    if (checkBox->init()) {
        // On success the autorelease pool owns the box, so the caller must retain it or add it to
        // a parent to keep it. A box whose init failed is deleted here instead.
        checkBox->autorelease();
        return checkBox;
    }
    delete checkBox;
    return nullptr;
}

WKObject* CheckBox::createInstance() { return CheckBox::create(); }

bool CheckBox::init() {
    if (!Widget::init()) {
        return false;
    }
    // setSelectedState ignores a value equal to the current one. As the constructor set true, this
    // call gets through and really hides the cross; starting from false, it would return early and
    // leave the cross visible. The cross sprite must exist by now.
    setSelectedState(false);
    setTouchEnabled(true);
    return true;
}

void CheckBox::initRenderer() {
    m_pBackGroundBoxRenderer = WKSprite::create();
    m_pBackGroundSelectedBoxRenderer = WKSprite::create();
    m_pFrontCrossRenderer = WKSprite::create();
    m_pBackGroundBoxDisabledRenderer = WKSprite::create();
    m_pFrontCrossDisabledRenderer = WKSprite::create();
    // All five sprites share one z value, so only the order of adding sets them apart. Each cross
    // is added after the box it belongs on.
    WKNode::addChildWithZTag(m_pBackGroundBoxRenderer, -1, -1);
    WKNode::addChildWithZTag(m_pBackGroundSelectedBoxRenderer, -1, -1);
    WKNode::addChildWithZTag(m_pFrontCrossRenderer, -1, -1);
    WKNode::addChildWithZTag(m_pBackGroundBoxDisabledRenderer, -1, -1);
    WKNode::addChildWithZTag(m_pFrontCrossDisabledRenderer, -1, -1);
}

// ---- images ----

void CheckBox::loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                            const char* backGroundDisabled, const char* frontCrossDisabled, int texType) {
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

// The common end of all five loads. The sprite must already be in its member, because refit
// compares the pointer to recognise the background box.
void CheckBox::loadInto(WKSprite* sprite, const char* fileName, int texType) {
    // An image that cannot be found leaves the sprite as its init leaves it.
    switch (texType) {
        case kWidgetTextureImageFile:
            sprite->initWithFile(fileName);
            break;
        case kWidgetTextureSpriteFrame:
            sprite->initWithSpriteFrameName(fileName);
            break;
        default:
            break;
    }
    // Fitting comes after the init since it measures the new image. The init also starts the
    // sprite afresh, so anchor, flips and colour are applied again below.
    refit(sprite);
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    applyRGBAToRenderer(sprite);
}

void CheckBox::loadTextureBackGround(const char* backGround, int texType) {
    // A null or empty name keeps the present image, name and type. Cloning relies on this when the
    // model never had one of the images. The other four loaders follow the same rule.
    if (backGround == nullptr || backGround[0] == '\0') {
        return;
    }
    // Name and type are stored whether or not the image is found, and copySpecialProperties loads
    // the clone from them.
    m_backGroundFileName = backGround;
    m_backGroundTexType = texType;
    loadInto(m_pBackGroundBoxRenderer, backGround, texType);
}

void CheckBox::loadTextureBackGroundSelected(const char* backGroundSelected, int texType) {
    if (backGroundSelected == nullptr || backGroundSelected[0] == '\0') {
        return;
    }
    m_backGroundSelectedFileName = backGroundSelected;
    m_backGroundSelectedTexType = texType;
    loadInto(m_pBackGroundSelectedBoxRenderer, backGroundSelected, texType);
}

void CheckBox::loadTextureFrontCross(const char* cross, int texType) {
    if (cross == nullptr || cross[0] == '\0') {
        return;
    }
    m_frontCrossFileName = cross;
    m_frontCrossTexType = texType;
    loadInto(m_pFrontCrossRenderer, cross, texType);
}

void CheckBox::loadTextureBackGroundDisabled(const char* backGroundDisabled, int texType) {
    if (backGroundDisabled == nullptr || backGroundDisabled[0] == '\0') {
        return;
    }
    m_backGroundDisabledFileName = backGroundDisabled;
    m_backGroundDisabledTexType = texType;
    loadInto(m_pBackGroundBoxDisabledRenderer, backGroundDisabled, texType);
}

void CheckBox::loadTextureFrontCrossDisabled(const char* frontCrossDisabled, int texType) {
    if (frontCrossDisabled == nullptr || frontCrossDisabled[0] == '\0') {
        return;
    }
    m_frontCrossDisabledFileName = frontCrossDisabled;
    m_frontCrossDisabledTexType = texType;
    loadInto(m_pFrontCrossDisabledRenderer, frontCrossDisabled, texType);
}

// Fits one sprite to the widget, or, while the size is ignored, shows it at its own size.
void CheckBox::refit(WKSprite* sprite) {
    if (m_ignoreSize) {
        sprite->setScale(1.0f);
        // Only the background box decides the widget's size. The other images may differ in size
        // without changing the area of the widget.
        if (sprite == m_pBackGroundBoxRenderer) {
            m_size = sprite->getContentSize();
        }
        return;
    }
    // Measured afresh every time: no scale is kept.
    const WKSize& textureSize = sprite->getContentSize();
    // An empty sprite would mean dividing by zero, so it keeps a scale of 1.
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        sprite->setScale(1.0f);
        return;
    }
    // Each axis is scaled on its own: a 20 by 20 image on a 40 by 20 widget gets factors 2 and 1.
    sprite->setScaleX(m_size.width / textureSize.width);
    sprite->setScaleY(m_size.height / textureSize.height);
}

void CheckBox::onSizeChanged() {
    // Hidden sprites are refitted too, because the press states only switch visibility and expect
    // every image to fit already.
    Widget::onSizeChanged();
    refit(m_pBackGroundBoxRenderer);
    refit(m_pBackGroundSelectedBoxRenderer);
    refit(m_pFrontCrossRenderer);
    refit(m_pBackGroundBoxDisabledRenderer);
    refit(m_pFrontCrossDisabledRenderer);
}

// This is the background image's own size, not m_size, so it stays the same when the widget is
// stretched.
const WKSize& CheckBox::getContentSize() { return m_pBackGroundBoxRenderer->getContentSize(); }

// ---- state ----

void CheckBox::setSelectedState(bool selected) {
    // Setting the same value again does nothing. No event is sent from here either, so selecting
    // from code stays silent; onTouchEnded does the notifying.
    if (selected == m_isSelected) {
        return;
    }
    m_isSelected = selected;
    m_pFrontCrossRenderer->setVisible(m_isSelected);
}

void CheckBox::setSelectedStateEventListener(WKObject* target, SEL_WidgetEvent selector) {
    // The target is kept as a plain pointer without a retain, so it must outlive the box or be
    // cleared with a null target. Null also drops the selector, leaving the pair either usable or
    // off.
    m_pSelectedStateEventListener = target;
    m_pfnSelectedStateEventSelector = target ? selector : nullptr;
}

void CheckBox::sendSelectedStateEvent(int eventType) {
    if (m_pSelectedStateEventListener && m_pfnSelectedStateEventSelector) {
        (m_pSelectedStateEventListener->*m_pfnSelectedStateEventSelector)(this, eventType);
    }
}

void CheckBox::onTouchEnded(WKTouch* touch, WKEvent* event) {
    // The position is stored first because it is passed to the parent at the end, tap or not.
    m_touchEndPos = touch->getLocation();
    // Only a release on the widget is a tap: away from it nothing is sent,
    // not even the cancelled event of the plain widget.
    if (m_focus) {
        // The touch event goes out before the selection changes, so a touch listener that asks
        // still reads the old state.
        sendTouchEndedEvent();
        if (m_isSelected) {
            // The state is changed before its event is sent, so the state listener reads the new
            // value. A selected box becomes unselected and reports that, and the other way round.
            setSelectedState(false);
            sendSelectedStateEvent(kCheckBoxStateUnselected);
        } else {
            setSelectedState(true);
            sendSelectedStateEvent(kCheckBoxStateSelected);
        }
    }
    // Focus is dropped only now, since the tap test above reads it.
    setFocused(false);
    // The parent hears of every release, even one away from the box, so a container that follows
    // the finger can finish its gesture.
    if (Widget* parent = getWidgetParent()) {
        parent->handleChildTouch(kWidgetTouchEnded, this, m_touchEndPos);
    }
}

void CheckBox::onPressStateChangedToNormal() {
    // Each of the three press states shows exactly one box: this one when normal, the selected
    // background while pressed, the disabled one while dark.
    m_pBackGroundBoxRenderer->setVisible(true);
    m_pBackGroundSelectedBoxRenderer->setVisible(false);
    m_pBackGroundBoxDisabledRenderer->setVisible(false);
    m_pFrontCrossDisabledRenderer->setVisible(false);
}

void CheckBox::onPressStateChangedToPressed() {
    m_pBackGroundBoxRenderer->setVisible(false);
    m_pBackGroundSelectedBoxRenderer->setVisible(true);
    m_pBackGroundBoxDisabledRenderer->setVisible(false);
    m_pFrontCrossDisabledRenderer->setVisible(false);
}

void CheckBox::onPressStateChangedToDisabled() {
    m_pBackGroundBoxRenderer->setVisible(false);
    m_pBackGroundSelectedBoxRenderer->setVisible(false);
    m_pBackGroundBoxDisabledRenderer->setVisible(true);
    m_pFrontCrossRenderer->setVisible(false);
    // The disabled cross takes the place of the one just hidden, and is turned on only for a
    // selected box.
    if (m_isSelected) {
        m_pFrontCrossDisabledRenderer->setVisible(true);
    }
}

// The background box stands for the widget in every state, even while another box is the visible
// one.
WKNode* CheckBox::getVirtualRenderer() { return m_pBackGroundBoxRenderer; }

std::string CheckBox::getDescription() const { return "CheckBox"; }

// ---- placement, looks ----

void CheckBox::setAnchorPoint(const WKPoint& anchorPoint) {
    Widget::setAnchorPoint(anchorPoint);
    // Guards against an anchor set before initRenderer. The five sprites are created together, so
    // one test is enough.
    if (m_pBackGroundBoxRenderer) {
        m_pBackGroundBoxRenderer->setAnchorPoint(anchorPoint);
        m_pBackGroundSelectedBoxRenderer->setAnchorPoint(anchorPoint);
        m_pBackGroundBoxDisabledRenderer->setAnchorPoint(anchorPoint);
        m_pFrontCrossRenderer->setAnchorPoint(anchorPoint);
        m_pFrontCrossDisabledRenderer->setAnchorPoint(anchorPoint);
    }
}

// Colour goes to all five sprites, hidden ones too, so a state change needs no recolouring.
// Opacity below works the same way.
void CheckBox::updateRendererColor() {
    applyColorToRenderer(m_pBackGroundBoxRenderer);
    applyColorToRenderer(m_pBackGroundSelectedBoxRenderer);
    applyColorToRenderer(m_pFrontCrossRenderer);
    applyColorToRenderer(m_pBackGroundBoxDisabledRenderer);
    applyColorToRenderer(m_pFrontCrossDisabledRenderer);
}

void CheckBox::updateRendererOpacity() {
    applyOpacityToRenderer(m_pBackGroundBoxRenderer);
    applyOpacityToRenderer(m_pBackGroundSelectedBoxRenderer);
    applyOpacityToRenderer(m_pFrontCrossRenderer);
    applyOpacityToRenderer(m_pBackGroundBoxDisabledRenderer);
    applyOpacityToRenderer(m_pFrontCrossDisabledRenderer);
}

void CheckBox::updateRendererRGBA() {
    applyRGBAToRenderer(m_pBackGroundBoxRenderer);
    applyRGBAToRenderer(m_pBackGroundSelectedBoxRenderer);
    applyRGBAToRenderer(m_pFrontCrossRenderer);
    applyRGBAToRenderer(m_pBackGroundBoxDisabledRenderer);
    applyRGBAToRenderer(m_pFrontCrossDisabledRenderer);
}

void CheckBox::updateFlippedX() {
    // The sprites' flip flags are used instead of negative scales, so the factors set by refit are
    // not disturbed.
    m_pBackGroundBoxRenderer->setFlipX(m_flipX);
    m_pBackGroundSelectedBoxRenderer->setFlipX(m_flipX);
    m_pFrontCrossRenderer->setFlipX(m_flipX);
    m_pBackGroundBoxDisabledRenderer->setFlipX(m_flipX);
    m_pFrontCrossDisabledRenderer->setFlipX(m_flipX);
}

void CheckBox::updateFlippedY() {
    m_pBackGroundBoxRenderer->setFlipY(m_flipY);
    m_pBackGroundSelectedBoxRenderer->setFlipY(m_flipY);
    m_pFrontCrossRenderer->setFlipY(m_flipY);
    m_pBackGroundBoxDisabledRenderer->setFlipY(m_flipY);
    m_pFrontCrossDisabledRenderer->setFlipY(m_flipY);
}

// ---- cloning ----

Widget* CheckBox::createCloneInstance() { return CheckBox::create(); }

void CheckBox::copySpecialProperties(Widget* widget) {
    CheckBox* model = dynamic_cast<CheckBox*>(widget);
    // A model of another type copies nothing.
    if (model == nullptr) {
        return;
    }
    loadTextureBackGround(model->m_backGroundFileName.c_str(), model->m_backGroundTexType);
    loadTextureBackGroundSelected(model->m_backGroundSelectedFileName.c_str(), model->m_backGroundSelectedTexType);
    loadTextureFrontCross(model->m_frontCrossFileName.c_str(), model->m_frontCrossTexType);
    loadTextureBackGroundDisabled(model->m_backGroundDisabledFileName.c_str(), model->m_backGroundDisabledTexType);
    loadTextureFrontCrossDisabled(model->m_frontCrossDisabledFileName.c_str(), model->m_frontCrossDisabledTexType);
    // A new clone starts unselected, so this changes something only for a selected model, and no
    // event is sent. The state listener is not copied here.
    setSelectedState(model->m_isSelected);
}

}  // namespace ui
}  // namespace wick
