/*
 * Builds the modal layer of a presented screen and turns a finished touch or a chosen key into
 * screenTapped on its controller; once forgetController has cleared the link, input is still
 * claimed but reported to no one.
 */
#include "app/framework/FrameworkScreenLayer.h"

#include "app/framework/FrameworkViewController.h"

FrameworkScreenLayer::FrameworkScreenLayer() : m_pController(nullptr) {}

FrameworkScreenLayer* FrameworkScreenLayer::create(FrameworkViewController* controller, wick::WKLayer* content) {
    FrameworkScreenLayer* layer = new FrameworkScreenLayer();
    if (layer->initWithController(controller, content)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FrameworkScreenLayer::initWithController(FrameworkViewController* controller, wick::WKLayer* content) {
    if (!wick::WKLayer::init()) {
        return false;
    }
    m_pController = controller;
    setTouchMode(wick::kWKTouchesOneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    takeKeysAt(kTouchPriority);
    if (content) {
        addChild(content);
    }
    return true;
}

bool FrameworkScreenLayer::touchBegan(wick::WKTouch* touch, wick::WKEvent* event) {
    // Claiming the touch is what brings its end to touchEnded.
    return true;
}

void FrameworkScreenLayer::touchEnded(wick::WKTouch* touch, wick::WKEvent* event) {
    if (m_pController) {
        // The controller may dismiss the screen, which removes this layer.
        retain();
        m_pController->screenTapped();
        release();
    }
}

// Needs no retain of its own as touchEnded does: the base class's choose holds the layer around
// this call.
void FrameworkScreenLayer::keyChose(bool /*isDefault*/) {
    if (m_pController) {
        m_pController->screenTapped();
    }
}
