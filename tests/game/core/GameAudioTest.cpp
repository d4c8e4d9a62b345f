#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/core/GameAudio.h"

namespace {

class Recording : public GameAudio::Recorder {
public:
    void record(const char* operation, const std::string& name) override { calls.emplace_back(operation, name); }
    std::vector<std::pair<std::string, std::string>> calls;
};

}  // namespace

// The calls reach the audio facade unchanged (an effect that cannot load is
// refused there) and the recorder sees each with its file name.
TEST(GameAudioTest, RecorderSeesEveryCallAndItsName) {
    Recording recording;
    GameAudio::setRecorder(&recording);
    GameAudio::preloadEffect("jump.mp3");
    EXPECT_EQ(GameAudio::playEffect("jump.mp3"), 0u);  // no sound to hold
    GameAudio::stopAllEffects();
    GameAudio::playBackgroundMusic("Gameplay theme.mp3", true);
    GameAudio::stopBackgroundMusic();
    EXPECT_FALSE(GameAudio::isBackgroundMusicPlaying());
    GameAudio::setRecorder(nullptr);
    GameAudio::playEffect("after.mp3");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"preloadEffect", "jump.mp3"},
        {"playEffect", "jump.mp3"},
        {"stopAllEffects", ""},
        {"playBackgroundMusic", "Gameplay theme.mp3"},
        {"stopBackgroundMusic", ""},
    };
    EXPECT_EQ(recording.calls, expected);
}
