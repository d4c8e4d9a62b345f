#include "audio/WAAsynchInitialiser.h"

#include "audio/WAAudioManager.h"

namespace wick {

void WAAsynchInitialiser::main() {
    WAAudioManager::sharedManager();
}

}  // namespace wick
