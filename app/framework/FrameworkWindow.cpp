/*
 * Keeps a window's bounds and controllers, while the shared application holds the list of windows
 * and knows which one is key.
 */
#include "app/framework/FrameworkWindow.h"

#include "app/framework/FrameworkApplication.h"

FrameworkWindow::FrameworkWindow(const wick::WKRect& bounds)
    : m_bounds(bounds), m_pRootViewController(nullptr), m_pSubviewController(nullptr), m_bVisible(false) {
    FrameworkApplication::sharedApplication()->addWindow(this);
}

FrameworkWindow::~FrameworkWindow() {
    FrameworkApplication::sharedApplication()->removeWindow(this);
}

void FrameworkWindow::addSubview(FrameworkViewController* controller) {
    m_pSubviewController = controller;
}

void FrameworkWindow::makeKeyAndVisible() {
    m_bVisible = true;
    FrameworkApplication::sharedApplication()->setKeyWindow(this);
}

bool FrameworkWindow::isKeyWindow() const {
    return FrameworkApplication::sharedApplication()->keyWindow() == this;
}

// Falls back to the front of the application's list when no window is key. A key window without a
// root gives null, not another window's root, so callers must check the result.
FrameworkViewController* FrameworkWindow::keyRootViewController() {
    FrameworkApplication* application = FrameworkApplication::sharedApplication();
    FrameworkWindow* window = application->keyWindow();
    if (!window && !application->windows().empty()) {
        window = application->windows().front();
    }
    return window ? window->rootViewController() : nullptr;
}
