#pragma once

#include <string>
#include <vector>

class FrameworkApplicationDelegate;
class FrameworkWindow;

// The shared application of the platform side: its delegate, its windows
// (the key one first in line for presenting screens), web links and the
// status-bar flag. Links are handed to the host URL opener, which opens only
// safe web addresses and never through a shell.
//
// Main thread only.
class FrameworkApplication {
public:
    static FrameworkApplication* sharedApplication();

    // Not owned.
    FrameworkApplicationDelegate* delegate() const { return m_pDelegate; }
    void setDelegate(FrameworkApplicationDelegate* delegate) { m_pDelegate = delegate; }

    // Asks the host to open the page outside the game; true when it was
    // handed on.
    bool openURL(const std::string& url);

    bool isStatusBarHidden() const { return m_bStatusBarHidden; }
    void setStatusBarHidden(bool hidden) { m_bStatusBarHidden = hidden; }

    // The key window, or null.
    FrameworkWindow* keyWindow() const { return m_pKeyWindow; }
    // Every window in the order they were made; not owned.
    const std::vector<FrameworkWindow*>& windows() const { return m_windows; }

private:
    friend class FrameworkWindow;

    FrameworkApplication();
    void addWindow(FrameworkWindow* window);
    void removeWindow(FrameworkWindow* window);
    void setKeyWindow(FrameworkWindow* window) { m_pKeyWindow = window; }

    FrameworkApplicationDelegate* m_pDelegate;
    bool m_bStatusBarHidden;
    FrameworkWindow* m_pKeyWindow;
    std::vector<FrameworkWindow*> m_windows;
};
