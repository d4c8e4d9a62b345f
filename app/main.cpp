#include "app/AppController.h"
#include "app/AppDelegate.h"

// The engine's application object: constructed before main, it registers
// itself as the shared application.
static AppDelegate applicationDelegate;

int main(int argc, char** argv) {
    AppController controller;
    controller.applicationDidFinishLaunching();
    return 0;
}
