#pragma once

namespace wick {
class WKEGLViewProtocol;
class WKLayer;
}  // namespace wick

class FrameworkScreenLayer;

// A view controller of the platform side. Its view is the engine's GL view.
//
// Presenting another controller shows that controller's screen (its
// createScreen) as a layer above everything in the director's running scene,
// and again above the new scene whenever the running scene changes. The
// screen is modal: it swallows every touch through a handler of higher
// priority than any menu's, so nothing under it sees a tap; a tap on it
// calls the presented controller's screenTapped. Dismissing removes it.
// Animation flags are accepted and ignored.
//
// Main thread only.
class FrameworkViewController {
public:
    FrameworkViewController();
    // Dismisses what it presents and leaves its presenter.
    virtual ~FrameworkViewController();

    // Not owned.
    wick::WKEGLViewProtocol* view() const { return m_pView; }
    void setView(wick::WKEGLViewProtocol* view) { m_pView = view; }
    void setWantsFullScreenLayout(bool wants) { m_bWantsFullScreenLayout = wants; }
    bool wantsFullScreenLayout() const { return m_bWantsFullScreenLayout; }

    // Shows the controller's screen; one at a time (a second one is refused
    // and logged). The controller is not owned and must outlive its showing.
    void presentViewController(FrameworkViewController* controller, bool animated);
    // Removes the presented screen, if any. Sent to a presented controller,
    // it asks its presenter.
    void dismissViewControllerAnimated(bool animated);
    // The controller whose screen is shown, or null.
    FrameworkViewController* presentedViewController() const { return m_pPresented; }
    // The controller that presents this one, or null.
    FrameworkViewController* presentingViewController() const { return m_pPresenting; }
    // The layer showing this controller's screen while it is presented.
    wick::WKLayer* screenLayer() const;

    // The content of the controller's screen, drawn with engine nodes and
    // autoreleased; null (the default) shows nothing but still takes taps.
    virtual wick::WKLayer* createScreen();
    // A tap on the presented screen; does nothing here.
    virtual void screenTapped();

private:
    wick::WKEGLViewProtocol* m_pView;
    bool m_bWantsFullScreenLayout;
    FrameworkViewController* m_pPresented;
    FrameworkViewController* m_pPresenting;
    // Retained while presented.
    FrameworkScreenLayer* m_pScreenLayer;
};
