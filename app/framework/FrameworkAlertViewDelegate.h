#pragma once

class FrameworkAlertView;

// Told which button closed an alert.
class FrameworkAlertViewDelegate {
public:
    virtual ~FrameworkAlertViewDelegate() {}

    // 0 for the cancel button, 1 for the first other button.
    virtual void alertViewDidDismissWithButtonIndex(FrameworkAlertView* alertView, int buttonIndex) = 0;
};
