#include "engine/nodes/WKComponentContainer.h"

#include <vector>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/nodes/WKComponent.h"
#include "engine/nodes/WKNode.h"

namespace wick {

namespace {

// The element holding the component, or NULL.
WKDictElement* elementOf(WKDictionary* components, WKComponent* component) {
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(components, element) {
        if (element->getObject() == component) {
            return element;
        }
    }
    return nullptr;
}

}  // namespace

WKComponentContainer::WKComponentContainer(WKNode* owner) : m_pComponents(nullptr), m_pOwner(owner) {}

WKComponentContainer::~WKComponentContainer() { WK_SAFE_RELEASE_NULL(m_pComponents); }

WKComponent* WKComponentContainer::get(const char* name) const {
    if (name == nullptr || m_pComponents == nullptr) {
        return nullptr;
    }
    return dynamic_cast<WKComponent*>(m_pComponents->objectForKey(std::string(name)));
}

bool WKComponentContainer::add(WKComponent* component) {
    if (component == nullptr) {
        WKLog("WKComponentContainer::add: refused a NULL component");
        return false;
    }
    // Held by another node it would end with two owners and a dangling key.
    if (component->getOwner() != nullptr) {
        WKLog("WKComponentContainer::add: component %s is already attached to a node",
              HostQuote::quoted(component->getName()).c_str());
        return false;
    }
    if (m_pComponents == nullptr) {
        m_pComponents = WKDictionary::create();
        m_pComponents->retain();
    }
    if (get(component->getName()) != nullptr) {
        return false;
    }
    component->setOwner(m_pOwner);
    m_pComponents->setObject(component, std::string(component->getName()));
    component->onEnter();
    return true;
}

bool WKComponentContainer::remove(const char* name) {
    WKComponent* component = get(name);
    if (component == nullptr) {
        return false;
    }
    // Kept alive through onExit: the dictionary's reference is the last one.
    component->retain();
    component->onExit();
    component->setOwner(nullptr);
    m_pComponents->removeObjectForKey(std::string(name));
    component->release();
    return true;
}

bool WKComponentContainer::removeComponent(WKComponent* component) {
    if (m_pComponents == nullptr || component == nullptr || elementOf(m_pComponents, component) == nullptr) {
        return false;
    }
    component->retain();
    component->onExit();
    component->setOwner(nullptr);
    // Looked up again: onExit may have removed it, or others, already.
    if (WKDictElement* element = elementOf(m_pComponents, component)) {
        m_pComponents->removeObjectForElement(element);
    }
    component->release();
    return true;
}

void WKComponentContainer::removeAll() {
    if (m_pComponents == nullptr) {
        return;
    }
    // Always the oldest element, taken afresh each time: an onExit may remove
    // other components, so no element is held across the call.
    for (;;) {
        WKDictElement* head = nullptr;
        WKDictElement* element = nullptr;
        WK_DICT_FOREACH(m_pComponents, element) {
            head = element;
            break;
        }
        if (head == nullptr) {
            break;
        }
        WKComponent* component = static_cast<WKComponent*>(head->getObject());
        // Unlinked first, so onExit finds the container without it.
        component->retain();
        m_pComponents->removeObjectForElement(head);
        component->onExit();
        component->setOwner(nullptr);
        component->release();
    }
    if (m_pOwner) {
        m_pOwner->unscheduleUpdate();
    }
}

void WKComponentContainer::visit(float delta) {
    if (m_pComponents == nullptr) {
        return;
    }
    // An update may remove components, this one's successors included: the
    // pass runs over the components attached when it began, each kept alive
    // until the end, and skips those that left in the meantime.
    std::vector<WKComponent*> pass;
    pass.reserve(m_pComponents->count());
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(m_pComponents, element) {
        WKComponent* component = static_cast<WKComponent*>(element->getObject());
        component->retain();
        pass.push_back(component);
    }
    for (WKComponent* component : pass) {
        if (component->getOwner() == m_pOwner) {
            component->update(delta);
        }
    }
    for (WKComponent* component : pass) {
        component->release();
    }
}

bool WKComponentContainer::isEmpty() const {
    return m_pComponents == nullptr || m_pComponents->count() == 0;
}

}  // namespace wick
