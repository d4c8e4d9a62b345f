#pragma once

#include "engine/base/WKGeometry.h"

class FrameworkViewController;

// A window of the platform side: its bounds, its root view controller and
// whether it is the key window. Registered with the shared application from
// construction to destruction.
class FrameworkWindow {
public:
    explicit FrameworkWindow(const wick::WKRect& bounds);
    ~FrameworkWindow();

    const wick::WKRect& bounds() const { return m_bounds; }

    // Not owned.
    FrameworkViewController* rootViewController() const { return m_pRootViewController; }
    void setRootViewController(FrameworkViewController* controller) { m_pRootViewController = controller; }
    // Puts a controller's view in the window without making it the root.
    void addSubview(FrameworkViewController* controller);

    void makeKeyAndVisible();
    bool isKeyWindow() const;
    bool isVisible() const { return m_bVisible; }

    // The root view controller of the key window, or of the first window
    // when none is key; null when there is none.
    static FrameworkViewController* keyRootViewController();

private:
    wick::WKRect m_bounds;
    FrameworkViewController* m_pRootViewController;
    FrameworkViewController* m_pSubviewController;
    bool m_bVisible;
};
