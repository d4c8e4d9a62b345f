#pragma once

namespace wick {
class WKEGLViewProtocol;
class WKLayer;
}  // namespace wick

// A view controller of the platform side. Its view is the engine's GL view.
//
// Presenting another controller shows that controller's screen as an
// overlay layer above everything in the director's running scene (and again
// above the new scene whenever the running scene changes). The overlay is
// modal: a targeted touch handler of higher priority than any menu swallows
// every touch, so nothing under it sees a tap. Dismissing removes it.
//
// Main thread only.
class FrameworkViewController {
public:
    FrameworkViewController();
    virtual ~FrameworkViewController();

    // Not owned.
    wick::WKEGLViewProtocol* view() const { return m_pView; }
    void setView(wick::WKEGLViewProtocol* view) { m_pView = view; }
    void setWantsFullScreenLayout(bool wants) { m_bWantsFullScreenLayout = wants; }
    bool wantsFullScreenLayout() const { return m_bWantsFullScreenLayout; }

    // Shows the controller's screen over the running scene; one at a time.
    void presentViewController(FrameworkViewController* controller, bool animated);
    // Removes the presented screen, if any.
    void dismissViewControllerAnimated(bool animated);
    // The controller whose screen is shown, or null.
    FrameworkViewController* presentedViewController() const { return m_pPresented; }
    // The controller that presents this one, or null.
    FrameworkViewController* presentingViewController() const { return m_pPresenting; }

    // The screen of a presented controller: an engine layer drawn with
    // engine nodes. Null (the default) presents nothing visible.
    virtual wick::WKLayer* createScreen();
    // A tap anywhere on the presented screen.
    virtual void screenTapped();

private:
    wick::WKEGLViewProtocol* m_pView;
    bool m_bWantsFullScreenLayout;
    FrameworkViewController* m_pPresented;
    FrameworkViewController* m_pPresenting;
};
