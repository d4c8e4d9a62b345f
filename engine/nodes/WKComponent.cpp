/*
 * Supplies the do-nothing defaults of a component: the lifecycle and update hooks are empty for
 * subclasses to override, and the enabled flag is stored without being consulted here.
 */
#include "engine/nodes/WKComponent.h"

namespace wick {

WKComponent::WKComponent() : m_pOwner(nullptr), m_bEnabled(true) {}

WKComponent::~WKComponent() {}

WKComponent* WKComponent::create() {
    WKComponent* component = new WKComponent();
    if (component->init()) {
        component->autorelease();
        return component;
    }
    // Not autoreleased yet, so deleting it directly is right.
    delete component;
    return nullptr;
}

void WKComponent::update(float) {}
bool WKComponent::init() { return true; }
void WKComponent::onEnter() {}
void WKComponent::onExit() {}
bool WKComponent::serialize(void*) { return true; }
bool WKComponent::isEnabled() const { return m_bEnabled; }
void WKComponent::setEnabled(bool enabled) { m_bEnabled = enabled; }

}  // namespace wick
