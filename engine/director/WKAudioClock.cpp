/*
 * Counts virtual frames and turns them into a sample position for a mix written to a file.
 * frameBegun() advances the count, markWorldMoment() records where the world stands outside fixed
 * steps, and nowInSamples() picks between that mark and the running step. setOutput() starts a new
 * count and clears the last result, but keeps the hook and the finisher.
 */
#include "engine/director/WKAudioClock.h"

#include <cmath>

#include "engine/director/WKScheduler.h"

namespace wick {

namespace {

// Allocated once and never destroyed, so the path can still be read while other static objects are
// torn down at exit.
std::string& pathStore() {
    static std::string* s_path = new std::string();
    return *s_path;
}

unsigned int s_framesPerSecond = 60;
uint64_t s_frames = 0;
bool (*s_finisher)(std::string*) = nullptr;
void (*s_frameHook)() = nullptr;
bool s_finished = false;
std::string& problemStore() {
    static std::string* s_problem = new std::string();
    return *s_problem;
}
// The world's moment outside fixed steps: lag seconds before the end of the
// frame counted then.
uint64_t s_worldFrames = 0;
double s_worldLag = 0.0;

}  // namespace

void WKAudioClock::setOutput(const std::string& path, unsigned int framesPerSecond) {
    pathStore() = path;
    s_framesPerSecond = framesPerSecond > 0 ? framesPerSecond : 60;
    s_frames = 0;
    s_worldFrames = 0;
    s_worldLag = 0.0;
    s_finished = false;
    problemStore().clear();
}

const std::string& WKAudioClock::outputPath() {
    return pathStore();
}

unsigned int WKAudioClock::framesPerSecond() {
    return s_framesPerSecond;
}

void WKAudioClock::frameBegun() {
    // The hook runs before the count rises, so it still sees the previous frame's number.
    if (s_frameHook) {
        s_frameHook();
    }
    ++s_frames;
}

void WKAudioClock::setFrameHook(void (*hook)()) {
    s_frameHook = hook;
}

uint64_t WKAudioClock::framesBegun() {
    return s_frames;
}

void WKAudioClock::markWorldMoment(double lagSeconds) {
    s_worldFrames = s_frames;
    s_worldLag = lagSeconds > 0.0 ? lagSeconds : 0.0;
}

int64_t WKAudioClock::nowInSamples(int sampleRate) {
    const bool inStep = WKScheduler::isRunningFixedStep();
    // Multiplied before dividing, from the total count, so no rounding builds up: 90 frames at 60
    // per second and 44100 Hz give 66150, and a lag of 0.01 s takes off 441, leaving 65709.
    const double frameEnd = static_cast<double>(inStep ? s_frames : s_worldFrames) * sampleRate / s_framesPerSecond;
    const double lag = inStep ? WKScheduler::runningFixedStepLag() : s_worldLag;
    const int64_t now = static_cast<int64_t>(std::llround(frameEnd - lag * sampleRate));
    return now > 0 ? now : 0;
}

void WKAudioClock::setFinisher(bool (*finisher)(std::string* problem)) {
    s_finisher = finisher;
}

bool WKAudioClock::finish(std::string* problem) {
    if (!s_finished) {
        // Set before the finisher runs, so it is called once per setOutput() and later calls
        // repeat the stored result.
        s_finished = true;
        if (s_finisher && !s_finisher(&problemStore()) && problemStore().empty()) {
            problemStore() = "the mix could not be written";
        }
    }
    if (problem) {
        *problem = problemStore();
    }
    return problemStore().empty();
}

}  // namespace wick
