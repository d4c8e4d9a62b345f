/*
 * Keeps no copy of the levels: reads come from the user defaults, and a change is stored there
 * first, then sent to the buses. Both directions share one clamp.
 */
#include "game/core/GameSoundSettings.h"

#include "engine/files/WKUserDefault.h"
#include "game/core/GameAudio.h"

namespace {

// Indexed by Bus, as kNames is, so both must follow the enum's order.
const char* const kKeys[GameSoundSettings::kBusCount] = {"musicVolume", "effectsVolume", "interfaceVolume"};
const char* const kNames[GameSoundSettings::kBusCount] = {"Music", "Effects", "Menus"};

int held(int level) {
    return level < 0 ? 0 : (level > GameSoundSettings::kMostLevel ? GameSoundSettings::kMostLevel : level);
}

}  // namespace

int GameSoundSettings::level(Bus bus) {
    return held(wick::WKUserDefault::sharedUserDefault()->getIntegerForKey(kKeys[bus], kMostLevel));
}

void GameSoundSettings::setLevel(Bus bus, int level) {
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
    defaults->setIntegerForKey(kKeys[bus], held(level));
    defaults->flush();
    // Rereads all three levels, so the new one must be stored by now.
    apply();
}

void GameSoundSettings::apply() {
    const float most = static_cast<float>(kMostLevel);
    // Level 7 goes out as 0.7.
    GameAudio::setBusLevels(static_cast<float>(level(kMusic)) / most, static_cast<float>(level(kEffects)) / most,
                            static_cast<float>(level(kInterface)) / most);
}

const char* GameSoundSettings::name(Bus bus) {
    return kNames[bus];
}
