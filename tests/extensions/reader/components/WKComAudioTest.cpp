/*
 * Reads audio entries through WKComAudio::serialize and looks at the effect on the real audio
 * engine. The entry's class name decides what happens: WKBackgroundAudio starts music during the
 * read, WKComAudio only preloads an effect, and another class fails. The engine and session are
 * shared by all tests, so the fixture ends and resets them before and after each one. Most cases
 * run with both the JSON and the binary form of the entry.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/WAAudioManager.h"
#include "audio/WABufferManager.h"
#include "audio/WALongAudioSource.h"
#include "audio/WickAudioEngine.h"
#include "audio/host/HostAudioSession.h"
#include "engine/nodes/WKNode.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "extensions/reader/components/WKComAudio.h"
#include "extensions/reader/factory/ObjectFactory.h"
#include "tests/support/LogCapture.h"
#include "tests/extensions/reader/components/ComponentTestEnv.h"

using namespace wick;
using namespace wick::extension;
using comptest::EntryForms;
using editorfixtures::ComponentEntries;
using editorfixtures::FixtureValue;

namespace {

// OpenAL plays to its null output here, never to a sound card; a driver
// chosen from outside is kept.
struct NullAudioOutput {
    // Runs during static initialisation, before main, so the variables are set by the time a test
    // starts the audio engine. The last argument 0 leaves a variable that already exists
    // unchanged.
    NullAudioOutput() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    }
} s_nullAudioOutput;

// The loop value goes into the entry as a number, 1 for looping and 0 for playing once.
FixtureValue audioEntry(const std::string& className, const std::string& path, int loop = 0,
                        int resourceType = 0, const std::string& name = "") {
    return ComponentEntries::entry(ComponentEntries::kAudio, className, name,
                                   ComponentEntries::fileData(path, "", resourceType), loop);
}

class AudioComponent : public ComponentTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ComponentTestEnv::SetUp());
        // State left by an earlier test is cleared before the new configuration is set.
        wick::AudioEngine::end();
        HostAudioSession::sharedSession()->reset();
        WAAudioManager::configure(2);
    }
    void TearDown() override {
        // What the test autoreleased goes before the audio side ends.
        ComponentTestEnv::TearDown();
        wick::AudioEngine::end();
        // Runs off what is still queued once the engine has ended, so that it cannot run in the
        // middle of the next test.
        HostMainQueue::drain();
        HostAudioSession::sharedSession()->reset();
    }
    static WickAudio::AudioEngine* audio() { return WickAudio::AudioEngine::sharedEngine(); }
    // The sound id of a preloaded effect, -1 when it was not loaded.
    static int effectId(const std::string& fullPath) {
        // With no buffer manager nothing can be loaded, so that case also gives -1. Ids from 0 up
        // count as loaded.
        return wick::AudioEngine::bufferManager() ? wick::AudioEngine::bufferManager()->bufferForFile(fullPath, false)
                                                  : -1;
    }
    std::string full(const std::string& name) const { return m_root + name; }
};

}  // namespace

TEST_F(AudioComponent, BackgroundEntryStartsTheMusicDuringTheRead) {
    for (const char* form : comptest::kForms) {
        for (int loop : {1, 0}) {
            EntryForms forms(audioEntry("WKBackgroundAudio", "comp/music.wav", loop));
            ASSERT_TRUE(forms.ready());
            WKComAudio* component = WKComAudio::create();
            ASSERT_TRUE(component->serialize(forms.form(form))) << form;
            EXPECT_TRUE(audio()->isBackgroundMusicPlaying()) << form;
            // A looping entry is stored as -1 loops and a single play as 0, so loop 1 must give -1
            // here.
            EXPECT_EQ(wick::AudioEngine::audioManager()->backgroundMusic()->numberOfLoops(), loop ? -1 : 0) << form;
            EXPECT_EQ(component->isLoop(), loop == 1) << form;
            EXPECT_EQ(component->getFile(), full("comp/music.wav")) << form;
            EXPECT_STREQ(component->getName(), "WKBackgroundAudio");
            // Music left playing would let the next round pass its playing check even if its own
            // read started nothing.
            audio()->stopBackgroundMusic(true);
        }
    }
}

TEST_F(AudioComponent, EffectEntryOnlyPreloads) {
    for (const char* form : comptest::kForms) {
        // Ends the engine before each form, so an effect preloaded by the JSON round cannot
        // satisfy the check in the binary round.
        wick::AudioEngine::end();
        EntryForms forms(audioEntry("WKComAudio", "comp/click.wav", 1, 0, "click"));
        WKComAudio* component = WKComAudio::create();
        ASSERT_TRUE(component->serialize(forms.form(form))) << form;
        EXPECT_GE(effectId(full("comp/click.wav")), 0) << form;
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying()) << form;
        // The entry asks for looping with 1, but an effect entry does not take the value over.
        EXPECT_FALSE(component->isLoop()) << form;
        EXPECT_EQ(component->getFile(), full("comp/click.wav"));
        EXPECT_STREQ(component->getName(), "click");
    }
}

TEST_F(AudioComponent, LeavingTheNodeStopsMusicAndEveryEffect) {
    for (const char* form : comptest::kForms) {
        EntryForms forms(audioEntry("WKBackgroundAudio", "comp/music.wav", 1));
        WKComAudio* component = WKComAudio::create();
        ASSERT_TRUE(component->serialize(forms.form(form)));
        WKNode* node = WKNode::create();
        // The music already plays from the read; adding the component to a node matters only for
        // the removal below.
        ASSERT_TRUE(node->addComponent(component));
        ASSERT_TRUE(audio()->isBackgroundMusicPlaying());
        // An effect some other caller started stops too.
        const unsigned int effect = audio()->playEffect("comp/click.wav", true);
        ALint state = 0;
        // The id from playEffect is used directly as an OpenAL source name. The initial 0 is no
        // source state, so a query that fails does not pass as playing or stopped.
        alGetSourcei(effect, AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_PLAYING);

        // Removing the component takes it off its node, which must silence the whole engine and
        // not just the component's own file.
        EXPECT_TRUE(node->removeComponentObject(component));
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying()) << form;
        alGetSourcei(effect, AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_STOPPED) << form;
    }
}

// The name column shows how far a read got. An entry without file data or with an unsuitable
// resource type fails before its class name is taken over, so the name stays WKComAudio even for a
// WKBackgroundAudio entry. Later failures, such as an empty or refused path, leave the entry's
// class as the name.
TEST_F(AudioComponent, EntriesThatPlayNothing) {
    struct Case {
        const char* what;
        FixtureValue entry;
        const char* name;  // the component's name afterwards
        bool logged;
    };
    FixtureValue noFileData = audioEntry("WKComAudio", "comp/click.wav");
    noFileData.erase("fileData");
    const std::vector<Case> cases = {
        {"empty path, music", audioEntry("WKBackgroundAudio", ""), "WKBackgroundAudio", false},
        {"empty path, effect", audioEntry("WKComAudio", ""), "WKComAudio", false},
        {"resource type 1", audioEntry("WKBackgroundAudio", "comp/music.wav", 1, 1), "WKComAudio", false},
        {"no resource type", audioEntry("WKBackgroundAudio", "comp/music.wav", 1, ComponentEntries::kNoType),
         "WKComAudio", false},
        {"other class", audioEntry("WKSound", "comp/music.wav", 1), "WKSound", false},
        {"no file data", noFileData, "WKComAudio", false},
        {"escaping path", audioEntry("WKBackgroundAudio", "../../../../comp/music.wav", 1), "WKBackgroundAudio", true},
        {"absolute path", audioEntry("WKBackgroundAudio", "/usr/share/sounds/x.wav", 1), "WKBackgroundAudio", true},
        {"missing file", audioEntry("WKComAudio", "comp/none.wav"), "WKComAudio", true},
    };
    for (const Case& c : cases) {
        EntryForms forms(c.entry);
        for (const char* form : comptest::kForms) {
            // Made anew for each read, so the check below sees only that read's lines. Refused
            // paths and missing files must log, while an empty path stays silent.
            LogCapture log;
            WKComAudio* component = WKComAudio::create();
            EXPECT_FALSE(component->serialize(forms.form(form))) << c.what << " " << form;
            EXPECT_STREQ(component->getName(), c.name) << c.what << " " << form;
            // The file is kept only after a successful read, so a failed component has no path to
            // play later.
            EXPECT_EQ(component->getFile(), "") << c.what << " " << form;
            EXPECT_FALSE(audio()->isBackgroundMusicPlaying()) << c.what << " " << form;
            EXPECT_EQ(!log.lines().empty(), c.logged) << c.what << " " << form;
        }
    }
    EXPECT_FALSE(WKComAudio::create()->serialize(nullptr));
}

TEST_F(AudioComponent, MadeByTheObjectFactory) {
    WKObject* made = ObjectFactory::getInstance()->createObject("WKComAudio");
    // The checked cast must succeed before the static_cast below may be used.
    ASSERT_NE(dynamic_cast<WKComAudio*>(made), nullptr);
    EXPECT_STREQ(static_cast<WKComAudio*>(made)->getName(), "WKComAudio");
}
