#include "app/framework/FrameworkViewController.h"

FrameworkViewController::FrameworkViewController()
    : m_pView(nullptr), m_bWantsFullScreenLayout(false), m_pPresented(nullptr), m_pPresenting(nullptr) {}

FrameworkViewController::~FrameworkViewController() {}

void FrameworkViewController::presentViewController(FrameworkViewController* controller, bool animated) {}

void FrameworkViewController::dismissViewControllerAnimated(bool animated) {}

wick::WKLayer* FrameworkViewController::createScreen() {
    return nullptr;
}

void FrameworkViewController::screenTapped() {}
