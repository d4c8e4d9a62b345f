#pragma once

namespace wick {

class WALongAudioSource;

// Told by a long audio source when its playback ends and when it has loaded
// another file. Both are optional: the defaults do nothing.
class WALongAudioSourceDelegate {
public:
    virtual ~WALongAudioSourceDelegate() {}
    virtual void cdAudioSourceDidFinishPlaying(WALongAudioSource* /*audioSource*/) {}
    virtual void cdAudioSourceFileDidChange(WALongAudioSource* /*audioSource*/) {}
};

}  // namespace wick
