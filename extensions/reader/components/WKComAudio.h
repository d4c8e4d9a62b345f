#pragma once

#include <string>

#include "engine/nodes/WKComponent.h"

namespace wick {
namespace extension {

// The editor component that attaches a sound to a node: a
// "WKBackgroundAudio" entry preloads its file as background music and
// starts it during the read (looping when the entry's "loop" is not 0); a
// "WKComAudio" entry only preloads its file as a sound effect. Everything
// goes through the audio facade, which is process-wide.
//
// Leaving the node stops the background music (its data released) and
// every playing effect, whichever component or caller started them: the
// facade has one music channel and no notion of who owns an effect.
//
// The file name goes through the file utilities' data-file rule: a name
// that leaves the resources, or is absolute, fails the read with a log line
// and plays nothing.
class WKComAudio : public WKComponent {
public:
    WKComAudio();
    ~WKComAudio() override;

    static WKComAudio* create();
    // The object factory's maker.
    static WKObject* createInstance();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // `reader` is a ComponentSerializeData.
    bool serialize(void* reader) override;
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;

    // Preload through the facade, then remember the file, loop off.
    void preloadBackgroundMusic(const char* path);
    void playBackgroundMusic(const char* path, bool loop);
    void stopBackgroundMusic(bool releaseData);
    void preloadEffect(const char* path);
    void stopAllEffects();

    void setLoop(bool loop) { m_bLoop = loop; }
    bool isLoop() const { return m_bLoop; }
    void setFile(const char* path) { m_strFilePath = path ? path : ""; }
    // The last sound preloaded through this component.
    const std::string& getFile() const { return m_strFilePath; }

private:
    std::string m_strFilePath;
    bool m_bLoop;
};

}  // namespace extension
}  // namespace wick
