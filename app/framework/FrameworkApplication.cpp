/*
 * Keeps one process-wide record of the windows, without owning them, and passes links to the
 * host's opener.
 */
#include "app/framework/FrameworkApplication.h"

#include <algorithm>

#include "app/host/HostURLOpener.h"

FrameworkApplication::FrameworkApplication()
    : m_pDelegate(nullptr), m_bStatusBarHidden(false), m_pKeyWindow(nullptr) {}

FrameworkApplication* FrameworkApplication::sharedApplication() {
    // Built on the first call, then shared by later ones.
    static FrameworkApplication s_application;
    return &s_application;
}

bool FrameworkApplication::openURL(const std::string& url) {
    return HostURLOpener::open(url);
}

void FrameworkApplication::addWindow(FrameworkWindow* window) {
    m_windows.push_back(window);
}

void FrameworkApplication::removeWindow(FrameworkWindow* window) {
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    // Clears the key window so keyWindow() never returns a removed one; no other window takes its
    // place.
    if (m_pKeyWindow == window) {
        m_pKeyWindow = nullptr;
    }
}
