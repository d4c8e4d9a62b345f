/*
 * Ties the node's frame updates and the input registrations to the component's time on its node.
 * onEnter sets both up, while onExit takes back the input alone.
 */
#include "extensions/reader/components/WKComController.h"

#include "engine/nodes/WKNode.h"

namespace wick {
namespace extension {

WKComController::WKComController() {
    m_strName = "WKComController";
}

WKComController::~WKComController() {}

WKComController* WKComController::create() {
    WKComController* component = new WKComController();
    if (component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

WKObject* WKComController::createInstance() {
    return create();
}

void WKComController::update(float) {}

bool WKComController::init() {
    return true;
}

void WKComController::onEnter() {
    restoreInput();
    // Input is restored even without an owner; only the scheduling needs one.
    if (m_pOwner) {
        m_pOwner->scheduleUpdate();
    }
}

void WKComController::onExit() {
    withdrawInput();
}

bool WKComController::isEnabled() const {
    return m_bEnabled;
}

void WKComController::setEnabled(bool enabled) {
    m_bEnabled = enabled;
}

}  // namespace extension
}  // namespace wick
