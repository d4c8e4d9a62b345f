/*
 * Keeps a menu item's enabled and selected flags and fires its callback and script handler when it
 * is activated. An item is usable only after initWithTarget, which create calls: the constructor
 * leaves it disabled and without a target. Replacing, unregistering or destroying all pass through
 * unregisterScriptTapHandler, which gives the handler id back to the script engine, if there is
 * one, and then clears it.
 */
#include "engine/nodes/WKMenuItem.h"

#include "engine/base/WKScriptEngineManager.h"

namespace wick {

namespace {

WKScriptEngineProtocol* scriptEngine() { return WKScriptEngineManager::sharedManager()->getScriptEngine(); }

}  // namespace

WKMenuItem::WKMenuItem()
    : m_bSelected(false), m_bEnabled(false), m_pListener(nullptr), m_pfnSelector(nullptr), m_nScriptTapHandler(0) {}

WKMenuItem::~WKMenuItem() { unregisterScriptTapHandler(); }

WKMenuItem* WKMenuItem::create(WKObject* rec, SEL_MenuHandler selector) {
    WKMenuItem* pRet = new WKMenuItem();
    pRet->initWithTarget(rec, selector);
    pRet->autorelease();
    return pRet;
}

bool WKMenuItem::initWithTarget(WKObject* rec, SEL_MenuHandler selector) {
    setAnchorPoint(WKPoint(0.5f, 0.5f));
    m_pListener = rec;
    m_pfnSelector = selector;
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

void WKMenuItem::setTarget(WKObject* rec, SEL_MenuHandler selector) {
    m_pListener = rec;
    m_pfnSelector = selector;
}

void WKMenuItem::activate() {
    if (!m_bEnabled) {
        return;
    }
    // Target and selector must both be set; lacking either, only the script handler can run.
    if (m_pListener && m_pfnSelector) {
        (m_pListener->*m_pfnSelector)(this);
    }
    if (m_eScriptType != kScriptTypeNone) {
        if (WKScriptEngineProtocol* pEngine = scriptEngine()) {
            pEngine->executeMenuItemEvent(this);
        }
    }
}

void WKMenuItem::selected() { m_bSelected = true; }

void WKMenuItem::unselected() { m_bSelected = false; }

void WKMenuItem::registerScriptTapHandler(int nHandler) {
    unregisterScriptTapHandler();
    m_nScriptTapHandler = nHandler;
}

void WKMenuItem::unregisterScriptTapHandler() {
    // Zero stands for no handler, so a second call, such as the destructor's, does nothing.
    if (m_nScriptTapHandler) {
        if (WKScriptEngineProtocol* pEngine = scriptEngine()) {
            pEngine->removeScriptHandler(m_nScriptTapHandler);
        }
        m_nScriptTapHandler = 0;
    }
}

bool WKMenuItem::isEnabled() { return m_bEnabled; }

void WKMenuItem::setEnabled(bool enabled) { m_bEnabled = enabled; }

bool WKMenuItem::isSelected() { return m_bSelected; }

WKRect WKMenuItem::rect() {
    // At position (100, 50), size 40 by 20 and anchor (0.5, 0.5) the box starts at (80, 40).
    return WKRect(m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
                  m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y, m_obContentSize.width,
                  m_obContentSize.height);
}

}  // namespace wick
