/*
 * Derives the language and device class from environment variables and a surface size, keeping no
 * state between calls. preferredLanguage() picks a locale and has languageOfLocale() cut it down
 * to a lower-case code, which languageTypeForCode() then maps to the engine's enum. Unmatched
 * input falls back to English or to a phone.
 */
#include "engine/platform/linux/WKDeviceInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace wick {

std::string WKDeviceInfo::languageOfLocale(const std::string& locale) {
    std::string lang;
    for (char ch : locale) {
        if (ch == '_' || ch == '-' || ch == '.' || ch == '@') {
            break;
        }
        // The unsigned char cast is needed because tolower is undefined for negative values other
        // than EOF. "pt_BR.UTF-8" gives "pt".
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return lang;
}

std::string WKDeviceInfo::preferredLanguage() {
    std::string locale;
    if (const char* language = std::getenv("LANGUAGE")) {
        // A colon-separated list in order of preference.
        std::string list = language;
        size_t start = 0;
        // Empty entries are skipped: ":de:fr" gives "de". After the last entry start is size + 1,
        // which ends the loop even when all were empty.
        while (start <= list.size() && locale.empty()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            locale = list.substr(start, end - start);
            start = end + 1;
        }
    }
    static const char* const kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : kVariables) {
        if (!locale.empty()) break;
        const char* value = std::getenv(name);
        locale = value ? value : "";
    }
    std::string lang = languageOfLocale(locale);
    // "C.UTF-8" has already become "c" here, so the plain C locales count as English.
    if (lang.empty() || lang == "c" || lang == "posix") {
        return "en";
    }
    return lang;
}

wkLanguageType WKDeviceInfo::languageTypeForCode(const std::string& code) {
    static const struct {
        const char* code;
        wkLanguageType type;
    } kTable[] = {
        {"zh", kLanguageChinese}, {"en", kLanguageEnglish},   {"fr", kLanguageFrench},    {"it", kLanguageItalian},
        {"de", kLanguageGerman},  {"es", kLanguageSpanish},   {"nl", kLanguageDutch},     {"ru", kLanguageRussian},
        {"ko", kLanguageKorean},  {"ja", kLanguageJapanese},  {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese},
        {"ar", kLanguageArabic},
    };
    for (const auto& entry : kTable) {
        if (code == entry.code) {
            return entry.type;
        }
    }
    return kLanguageEnglish;
}

wkTargetPlatform WKDeviceInfo::targetPlatformForFrame(float width, float height) {
    const float longSide = std::max(width, height);
    const float shortSide = std::min(width, height);
    // Rejects a zero or negative side before the division below.
    if (!(shortSide > 0.0f)) {
        return kTargetPhone;
    }
    // Sorting the sides makes orientation irrelevant. 1536x2048 has ratio 1.33 and is a tablet;
    // 1920x1080 has 1.78 and is a phone despite its size.
    if (longSide / shortSide < 1.45f && longSide >= 1024.0f && shortSide >= 768.0f) {
        return kTargetTablet;
    }
    return kTargetPhone;
}

}  // namespace wick
