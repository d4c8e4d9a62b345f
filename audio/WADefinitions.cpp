/*
 * Defines the audio notification names, each spelled the same as its constant.
 */
#include "audio/WADefinitions.h"

namespace wick {

const char* const kWAN_AudioManagerInitialised = "kWAN_AudioManagerInitialised";
const char* const kWAN_BadAlContext = "kWAN_BadAlContext";
const char* const kWAN_AsynchLoadComplete = "kWAN_AsynchLoadComplete";

}  // namespace wick
