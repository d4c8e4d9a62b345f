/*
 * Ties a presenter and the controller it presents with a pointer each way, and shows the presented
 * one's createScreen content in a modal layer handed to FrameworkOverlay. Presenting sets both
 * links and the layer together, and dismissing clears them together, whichever of the two
 * controllers is asked.
 */
#include "app/framework/FrameworkViewController.h"

#include "app/framework/FrameworkOverlay.h"
#include "app/framework/FrameworkScreenLayer.h"
#include "engine/base/WKLog.h"

FrameworkViewController::FrameworkViewController()
    : m_pView(nullptr),
      m_bWantsFullScreenLayout(false),
      m_pPresented(nullptr),
      m_pPresenting(nullptr),
      m_pScreenLayer(nullptr) {}

FrameworkViewController::~FrameworkViewController() {
    // With nothing presented, this call already goes on to the presenter. The second call is for a
    // controller in the middle of a chain, where the first one only dismisses what it presents.
    dismissViewControllerAnimated(false);
    if (m_pPresenting) {
        m_pPresenting->dismissViewControllerAnimated(false);
    }
}

void FrameworkViewController::presentViewController(FrameworkViewController* controller, bool animated) {
    if (!controller || controller == this) {
        return;
    }
    if (m_pPresented || controller->m_pPresenting) {
        wick::WKLog("a screen is already presented; the new one is not shown");
        return;
    }
    FrameworkScreenLayer* layer = FrameworkScreenLayer::create(controller, controller->createScreen());
    if (!layer) {
        return;
    }
    m_pPresented = controller;
    controller->m_pPresenting = this;
    controller->m_pScreenLayer = layer;
    // Separate from the overlay's own retain, so m_pScreenLayer stays valid until dismissal gives
    // both back.
    layer->retain();
    FrameworkOverlay::keep(layer, FrameworkOverlay::kScreenZOrder);
}

void FrameworkViewController::dismissViewControllerAnimated(bool animated) {
    if (!m_pPresented) {
        if (m_pPresenting) {
            m_pPresenting->dismissViewControllerAnimated(animated);
        }
        return;
    }
    FrameworkViewController* presented = m_pPresented;
    m_pPresented = nullptr;
    presented->m_pPresenting = nullptr;
    FrameworkScreenLayer* layer = presented->m_pScreenLayer;
    presented->m_pScreenLayer = nullptr;
    if (layer) {
        layer->forgetController();
        FrameworkOverlay::release(layer);
        layer->release();
    }
}

wick::WKLayer* FrameworkViewController::screenLayer() const {
    return m_pScreenLayer;
}

wick::WKLayer* FrameworkViewController::createScreen() {
    return nullptr;
}

void FrameworkViewController::screenTapped() {}
