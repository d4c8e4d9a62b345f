#include "engine/director/WKAudioClock.h"

#include <cmath>

#include "engine/director/WKScheduler.h"

namespace wick {

namespace {

std::string& pathStore() {
    static std::string* s_path = new std::string();
    return *s_path;
}

unsigned int s_framesPerSecond = 60;
uint64_t s_frames = 0;
void (*s_finisher)() = nullptr;
bool s_finished = false;

}  // namespace

void WKAudioClock::setOutput(const std::string& path, unsigned int framesPerSecond) {
    pathStore() = path;
    s_framesPerSecond = framesPerSecond > 0 ? framesPerSecond : 60;
    s_frames = 0;
    s_finished = false;
}

const std::string& WKAudioClock::outputPath() {
    return pathStore();
}

unsigned int WKAudioClock::framesPerSecond() {
    return s_framesPerSecond;
}

void WKAudioClock::frameBegun() {
    ++s_frames;
}

uint64_t WKAudioClock::framesBegun() {
    return s_frames;
}

int64_t WKAudioClock::frameEndInSamples(int sampleRate) {
    // Frames times rate is a whole number; the division rounds once, so a
    // frame of 1/144 s ends on the nearest sample and no error builds up.
    const double samples = static_cast<double>(s_frames) * sampleRate / s_framesPerSecond;
    return static_cast<int64_t>(std::llround(samples));
}

int64_t WKAudioClock::nowInSamples(int sampleRate) {
    const double frameEnd = static_cast<double>(s_frames) * sampleRate / s_framesPerSecond;
    const double lag = WKScheduler::runningFixedStepLag();
    const int64_t now = static_cast<int64_t>(std::llround(frameEnd - lag * sampleRate));
    return now > 0 ? now : 0;
}

void WKAudioClock::setFinisher(void (*finisher)()) {
    s_finisher = finisher;
}

void WKAudioClock::finish() {
    if (s_finished) {
        return;
    }
    s_finished = true;
    if (s_finisher) {
        s_finisher();
    }
}

}  // namespace wick
