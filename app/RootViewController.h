#pragma once

#include "app/framework/FrameworkViewController.h"

// The view controller that holds the GL view: full-screen layout, landscape
// only, status bar hidden.
class RootViewController : public FrameworkViewController {
public:
    // Landscape orientations of the platform's orientation values.
    enum Orientation {
        kOrientationPortrait = 1,
        kOrientationPortraitUpsideDown = 2,
        kOrientationLandscapeRight = 3,
        kOrientationLandscapeLeft = 4,
    };

    bool shouldAutorotateToInterfaceOrientation(int orientation) const;
    // Portrait and both landscape orientations (26).
    unsigned int supportedInterfaceOrientations() const;
    bool shouldAutorotate() const;
    bool prefersStatusBarHidden() const;
};
