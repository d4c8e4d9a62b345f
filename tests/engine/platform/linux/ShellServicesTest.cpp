/*
 * Checks what the application layer answers without a window: the language from the locale
 * variables, the device class from a frame size, and the rule that one WKApplication exists at a
 * time. TestApp is the smallest application that can be constructed, and LocaleEnv shields the
 * process environment from the language cases. Because a second live application is fatal, each
 * test keeps its own in a local scope that ends before the next one starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/linux/WKApplication.h"
#include "engine/platform/linux/WKDeviceInfo.h"

using namespace wick;

namespace {

// Sets the locale variables for one test and puts the old values back.
class LocaleEnv {
public:
    // Remembers unset apart from set but empty, so each can be restored as it was. The values are
    // copied because a later setenv may invalidate the pointer getenv returned.
    LocaleEnv() {
        for (int i = 0; i < 4; ++i) {
            const char* v = std::getenv(kNames[i]);
            m_had[i] = v != nullptr;
            m_old[i] = v ? v : "";
        }
    }
    ~LocaleEnv() {
        for (int i = 0; i < 4; ++i) {
            if (m_had[i]) {
                setenv(kNames[i], m_old[i].c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    // NULL unsets.
    void set(const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
        // Must stay in the order of kNames, since both arrays are walked with one index.
        const char* values[4] = {language, lcAll, lcMessages, lang};
        for (int i = 0; i < 4; ++i) {
            if (values[i]) {
                setenv(kNames[i], values[i], 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }

private:
    static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    bool m_had[4];
    std::string m_old[4];
};

// Refuses to launch, so run() returns without entering the frame loop.
class TestApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

TEST(ShellServices, LanguageFromTheEnvironment) {
    // Its destructor restores the variables however the test ends.
    LocaleEnv env;
    // The rows fix the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, where an empty value counts as
    // not given: with LANGUAGE "", LC_ALL "ja_JP.UTF-8" and LANG "ru_RU" the answer is Japanese.
    // Case is ignored ("NL_nl" is Dutch), and the code must match whole: "ptx" is not Portuguese
    // but falls back to English.
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        wkLanguageType expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", kLanguagePortuguese},
        {nullptr, nullptr, nullptr, "sv_SE", kLanguageEnglish},
        {nullptr, nullptr, nullptr, "zh_CN.GB18030", kLanguageChinese},
        {nullptr, nullptr, nullptr, "zh-Hans", kLanguageChinese},
        {nullptr, nullptr, nullptr, "de_AT@euro", kLanguageGerman},
        {nullptr, nullptr, nullptr, "C", kLanguageEnglish},
        {nullptr, nullptr, nullptr, "C.UTF-8", kLanguageEnglish},
        {nullptr, nullptr, nullptr, nullptr, kLanguageEnglish},
        {nullptr, nullptr, nullptr, "", kLanguageEnglish},
        {"fr_FR:de_DE", "ja_JP.UTF-8", nullptr, "ru_RU", kLanguageFrench},  // LANGUAGE comes first
        {":hu", nullptr, nullptr, "ru_RU", kLanguageHungarian},              // empty entries skipped
        {"", "ja_JP.UTF-8", nullptr, "ru_RU", kLanguageJapanese},
        {nullptr, nullptr, "ko_KR.UTF-8", "nl_NL", kLanguageKorean},
        {nullptr, nullptr, nullptr, "NL_nl", kLanguageDutch},
        {nullptr, nullptr, nullptr, "es", kLanguageSpanish},
        {nullptr, nullptr, nullptr, "it_IT", kLanguageItalian},
        {nullptr, nullptr, nullptr, "ar_EG.UTF-8", kLanguageArabic},
        {nullptr, nullptr, nullptr, "en_GB", kLanguageEnglish},
        {nullptr, nullptr, nullptr, "ptx", kLanguageEnglish},
    };
    // One application serves all rows, so the language has to be read from the environment at each
    // call and not kept from the first.
    TestApp app;
    for (const Case& c : cases) {
        env.set(c.language, c.lcAll, c.lcMessages, c.lang);
        SCOPED_TRACE(testing::Message() << "LANGUAGE=" << (c.language ? c.language : "-")
                                        << " LC_ALL=" << (c.lcAll ? c.lcAll : "-")
                                        << " LANG=" << (c.lang ? c.lang : "-"));
        EXPECT_EQ(app.getCurrentLanguage(), c.expected);
    }
}

TEST(ShellServices, DeviceClassFromTheFrameSize) {
    // Neither shape nor size decides alone: 800 x 600 has the 4:3 shape of 1024 x 768 yet is a
    // phone, and so is the larger but wider 1920 x 1080. Orientation does not matter, and zero or
    // negative sizes give phone.
    struct Case {
        float w, h;
        wkTargetPlatform expected;
    } cases[] = {
        {1136, 640, kTargetPhone}, {960, 640, kTargetPhone},     {1920, 1080, kTargetPhone},
        {1024, 768, kTargetTablet}, {768, 1024, kTargetTablet},  {2048, 1536, kTargetTablet},
        {2732, 2048, kTargetTablet}, {800, 600, kTargetPhone},   {0, 0, kTargetPhone},
        {-1024, -768, kTargetPhone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WKDeviceInfo::targetPlatformForFrame(c.w, c.h), c.expected) << c.w << "x" << c.h;
    }
    // With no drawing surface the application answers phone.
    TestApp app;
    EXPECT_EQ(app.getTargetPlatform(), kTargetPhone);
}

TEST(ShellServices, OneApplicationAtATime) {
    // Holds only if the applications of earlier tests are already destroyed.
    EXPECT_EQ(WKApplication::sharedApplicationIfAny(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(WKApplication::sharedApplication(), &app);
        EXPECT_EQ(app.run(), 0);  // start-up refused: no loop, still 0
    }
    EXPECT_EQ(WKApplication::sharedApplicationIfAny(), nullptr);
    // The assertion's message goes to standard output: only the death is checked.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The threadsafe style runs this test again from its start in a child process, so the checks
    // above must hold there too. The child has to die while both applications are alive.
    EXPECT_DEATH({ TestApp a; TestApp b; }, "");
}
