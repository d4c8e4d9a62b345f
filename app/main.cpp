#include "app/AppDelegate.h"
#include "app/GameLaunch.h"

#ifdef TUMBLEWICK_WITH_EXTENSIONS
#include "extensions/reader/factory/ExtensionClasses.h"
#endif

// The engine's application object: constructed before main, it registers
// itself as the shared application.
static AppDelegate applicationDelegate;

int main(int argc, char** argv) {
#ifdef TUMBLEWICK_WITH_EXTENSIONS
    // Editor files name these classes; the names are there before the
    // first frame.
    wick::extension::registerExtensionClasses();
#endif
    return GameLaunch::main(argc, argv);
}
