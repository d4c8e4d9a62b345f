// Calls a new program makes in its main before the launcher has installed
// the file utilities and opened the window: each is named in one line,
// once however often it comes, and the program goes on; saved data whose
// folder is named works before the launcher as after it, and says nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "audio/WADefinitions.h"
#include "audio/WickAudioEngine.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKUserDefault.h"
#include "engine/files/WKUserDefaultFile.h"
#include "engine/platform/linux/WKEGLView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

struct BeforeLauncher {
    // The call as the line names it.
    const char* call;
    // Makes the call (twice: the second one is not named again); false when
    // it did something it cannot do yet.
    std::function<bool()> make;
};

// The process as a program's main finds it before its launcher: no file
// utilities (the test main installs them) and no window.
void beforeAnyLauncher() {
    wick::WKFileUtils::purgeFileUtils();
    wick::WKFileUtils::setPlatformFactory(nullptr);
}

bool refused(unsigned int id) {
    return id == wick::kWAPlayRefused;
}

const std::vector<BeforeLauncher>& calls() {
    static const std::vector<BeforeLauncher> kCalls = {
        {"WickAudio::AudioEngine::playEffect",
         [] { return refused(WickAudio::AudioEngine::sharedEngine()->playEffect("ding.wav")); }},
        {"WickAudio::AudioEngine::preloadEffect",
         [] {
             WickAudio::AudioEngine::sharedEngine()->preloadEffect("ding.wav");
             return true;
         }},
        {"WickAudio::AudioEngine::play",
         [] { return !WickAudio::AudioEngine::sharedEngine()->play("ding.wav").isPlaying(); }},
        {"WickAudio::AudioEngine::playMusic",
         [] { return !WickAudio::AudioEngine::sharedEngine()->playMusic("theme.ogg").isPlaying(); }},
        {"WickAudio::AudioEngine::playBackgroundMusic",
         [] {
             WickAudio::AudioEngine::sharedEngine()->playBackgroundMusic("theme.ogg", true);
             return !WickAudio::AudioEngine::sharedEngine()->isBackgroundMusicPlaying();
         }},
        {"WKEGLView::setFrameSize",
         [] {
             wick::WKEGLView* view = wick::WKEGLView::sharedOpenGLView();
             view->setFrameSize(800, 600);
             return view->wick::WKEGLViewProtocol::getFrameSize().width == 0.0f;
         }},
        {"WKEGLView::setDesignResolutionSize",
         [] {
             wick::WKEGLView* view = wick::WKEGLView::sharedOpenGLView();
             view->setDesignResolutionSize(480, 320, wick::kResolutionShowAll);
             return view->getDesignResolutionSize().width == 0.0f;
         }},
        {"WKEGLView::getFrameSize",
         [] { return wick::WKEGLView::sharedOpenGLView()->getFrameSize().width == 0.0f; }},
        // With no folder to save in (no HOME, nor a variable naming one)
        // saved data cannot work, before the launcher or after it.
        {"the user defaults have no folder",
         [] {
             for (const char* name : {"WICK_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
                 unsetenv(name);
             }
             wick::WKUserDefault::sharedUserDefault()->setIntegerForKey("level", 3);
             return wick::WKUserDefault::sharedUserDefault()->getStoreFilePath().empty();
         }},
    };
    return kCalls;
}

}  // namespace

// Each call, in a process of its own (the lines are said once a process):
// exactly one line, naming the call, for two calls; no crash; the call
// refused.
TEST(CallsBeforeLauncher, EachIsNamedOnceAndNothingStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const BeforeLauncher& row : calls()) {
        SCOPED_TRACE(row.call);
        EXPECT_EXIT(
            {
                beforeAnyLauncher();
                bool ok = true;
                std::vector<std::string> lines;
                {
                    LogCapture log;
                    ok = row.make() && row.make();
                    lines = log.lines();
                }
                for (const std::string& line : lines) {
                    std::fprintf(stderr, "%s\n", line.c_str());
                }
                const bool named = lines.size() == 1 && lines[0].find(row.call) != std::string::npos;
                std::fprintf(stderr, "refused %d, named once %d\n", ok ? 1 : 0, named ? 1 : 0);
                std::exit(ok && named ? 0 : 1);
            },
            testing::ExitedWithCode(0), "refused 1, named once 1");
    }
}

// Saved data whose folder WICK_DATA_DIR names is the program's before any
// launcher (a tool of one's own that has none): set, read back, saved
// into the file, and nothing said.
TEST(CallsBeforeLauncher, SavedDataWithItsFolderNamedWorksAndSaysNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir folder;
    EXPECT_EXIT(
        {
            beforeAnyLauncher();
            setenv("WICK_DATA_DIR", folder.file("saved").c_str(), 1);
            std::vector<std::string> lines;
            bool ok = false;
            {
                LogCapture log;
                wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
                defaults->setIntegerForKey("level", 7);
                ok = defaults->getIntegerForKey("level") == 7 && defaults->flush();
                lines = log.lines();
            }
            wick::WKUserDefaultFile::Values saved;
            ok = ok && wick::WKUserDefaultFile::read(folder.file("saved/UserDefault.kv"), &saved) ==
                           wick::WKUserDefaultFile::kWhole &&
                 saved["level"].integer == 7;
            for (const std::string& line : lines) {
                std::fprintf(stderr, "%s\n", line.c_str());
            }
            std::fprintf(stderr, "saved %d, lines %zu\n", ok ? 1 : 0, lines.size());
            std::exit(ok && lines.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "saved 1, lines 0");
}
