#pragma once

namespace wick {

// Results of playing a sound that did not start: the engine refused it
// (disabled, not functioning, sound not loaded, group closed), or no source
// could be had or OpenAL failed to start it.
constexpr unsigned int kWAPlayRefused = 0xFEEDBAB;
constexpr unsigned int kWANoFreeSource = 0xFEEDFAC;

// Notifications of the audio subsystem, posted with no object on the
// default HostNotificationCenter.
extern const char* const kWAN_AudioManagerInitialised;
extern const char* const kWAN_BadAlContext;
extern const char* const kWAN_AsynchLoadComplete;

}  // namespace wick
