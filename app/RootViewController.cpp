#include "app/RootViewController.h"

bool RootViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
    return false;
}

unsigned int RootViewController::supportedInterfaceOrientations() const {
    return 0;
}

bool RootViewController::shouldAutorotate() const {
    return false;
}

bool RootViewController::prefersStatusBarHidden() const {
    return false;
}
