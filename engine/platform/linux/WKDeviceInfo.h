#pragma once

#include <string>

#include "engine/platform/WKApplicationProtocol.h"

namespace wick {

// What the desktop tells about the user and the screen, in the engine's
// terms.
class WKDeviceInfo {
public:
    // The language component of the first preferred locale in the
    // environment: the first entry of LANGUAGE, else LC_ALL, LC_MESSAGES,
    // LANG (the first that is set and not empty). "en" when there is none or
    // it is the plain "C"/"POSIX" locale.
    static std::string preferredLanguage();
    // "pt_BR.UTF-8", "zh-Hans", "sr@latin" -> "pt", "zh", "sr" (lower case).
    static std::string languageOfLocale(const std::string& locale);
    // "pt" -> kLanguagePortuguese; unknown codes -> kLanguageEnglish.
    static wkLanguageType languageTypeForCode(const std::string& code);

    // The device class a surface of this size stands for: a tablet for
    // frames near 4:3 (sides within 1.45 of each other) at least 1024 x 768,
    // a phone otherwise (and for an unknown, zero size).
    static wkTargetPlatform targetPlatformForFrame(float width, float height);
};

}  // namespace wick
