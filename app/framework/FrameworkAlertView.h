#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"

namespace wick {
class WKLayer;
}  // namespace wick

class FrameworkAlertViewDelegate;

// A modal alert of the platform side: a title, a message and up to two
// buttons (a cancel button and one other) on a card over a dimmed screen,
// drawn with engine nodes above everything else (presented screens
// included) and kept above the running scene across scene changes. While it
// shows, it swallows every touch; a tap that lifts on a button closes it
// and tells the delegate the button's index (0 cancel, 1 the other).
//
// An alert shown holds itself until it closes, so its maker may let go of
// it after show(). Main thread only.
class FrameworkAlertView : public wick::WKObject {
public:
    // Above presented screens (z and touch priority).
    static constexpr int kZOrder = (1 << 30) + 1;
    static constexpr int kTouchPriority = -2048;

    // Reference held by the caller. The delegate (may be null) is not owned;
    // an empty other title means a single button.
    FrameworkAlertView(const std::string& title, const std::string& message, FrameworkAlertViewDelegate* delegate,
                       const std::string& cancelButtonTitle, const std::string& otherButtonTitle);
    ~FrameworkAlertView() override;

    int tag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }
    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    // 1 or 2.
    int numberOfButtons() const { return m_otherTitle.empty() ? 1 : 2; }
    const std::string& buttonTitleAtIndex(int index) const { return index == 0 ? m_cancelTitle : m_otherTitle; }

    // Puts the alert on screen; a second call does nothing.
    void show();
    bool isVisible() const { return m_pLayer != nullptr; }
    // Closes the alert as if the button had been tapped.
    void dismissWithClickedButtonIndex(int buttonIndex);

    // The button's box in window points while the alert shows; empty
    // otherwise.
    wick::WKRect buttonRect(int index) const;

    // The alert on top, or null: what tests and scripts look at.
    static FrameworkAlertView* visibleAlert();
    // Closes every alert without telling a delegate (tests).
    static void dismissAll();

private:
    friend class FrameworkAlertLayer;
    // The button under a point in window points, or -1.
    int buttonAt(const wick::WKPoint& point) const;
    void close();

    std::string m_title;
    std::string m_message;
    std::string m_cancelTitle;
    std::string m_otherTitle;
    FrameworkAlertViewDelegate* m_pDelegate;
    int m_nTag;
    wick::WKLayer* m_pLayer;
    wick::WKRect m_buttonRects[2];
};
