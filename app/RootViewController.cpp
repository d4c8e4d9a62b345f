/*
 * Answers questions about rotation and the status bar with fixed values and keeps no state.
 */
#include "app/RootViewController.h"

bool RootViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
    return orientation == kOrientationLandscapeLeft || orientation == kOrientationLandscapeRight;
}

// Bit n stands for orientation value n, so the mask is 2 + 16 + 8 = 26.
unsigned int RootViewController::supportedInterfaceOrientations() const {
    // Portrait, landscape left and landscape right: every orientation but
    // upside down.
    return (1u << kOrientationPortrait) | (1u << kOrientationLandscapeLeft) | (1u << kOrientationLandscapeRight);
}

bool RootViewController::shouldAutorotate() const {
    return true;
}

bool RootViewController::prefersStatusBarHidden() const {
    return true;
}
