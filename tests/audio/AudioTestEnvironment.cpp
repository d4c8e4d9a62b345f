#include <cstdlib>

namespace {

// OpenAL must never need a sound card here: the null output mixes in real
// time and plays to nowhere. A driver chosen from outside (ctest, a
// developer) is kept.
struct NullAudioOutput {
    NullAudioOutput() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    }
} s_nullAudioOutput;

}  // namespace
