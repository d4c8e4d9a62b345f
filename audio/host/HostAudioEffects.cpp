/*
 * Wraps the EFX entry points, which are looked up at run time, for the source filters and effect
 * slots of the current context. The public calls that touch OpenAL first ask available(), which
 * needs a current context, the extension on its device and a complete set of pointers. Filters and
 * effects live only long enough to be attached or loaded; a slot lasts until deleteSlot. OpenAL
 * keeps an error until it is read, so the calls to alGetError both test a step and clear the state
 * for the next one.
 */
#include "audio/host/HostAudioEffects.h"

#include <AL/alc.h>
#include <AL/efx.h>

namespace wick {

namespace {

struct EffectCalls {
    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;
    LPALGENEFFECTS genEffects = nullptr;
    LPALDELETEEFFECTS deleteEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
    bool complete = false;
};

template <typename T>
void lookUp(T* call, const char* name) {
    *call = reinterpret_cast<T>(alGetProcAddress(name));
}

// Filled once, on the first call, and shared afterwards. available() reaches it only after finding
// a current context whose device has the extension.
const EffectCalls& calls() {
    static const EffectCalls s_calls = [] {
        EffectCalls c;
        lookUp(&c.genFilters, "alGenFilters");
        lookUp(&c.deleteFilters, "alDeleteFilters");
        lookUp(&c.filteri, "alFilteri");
        lookUp(&c.filterf, "alFilterf");
        lookUp(&c.genEffects, "alGenEffects");
        lookUp(&c.deleteEffects, "alDeleteEffects");
        lookUp(&c.effecti, "alEffecti");
        lookUp(&c.genSlots, "alGenAuxiliaryEffectSlots");
        lookUp(&c.deleteSlots, "alDeleteAuxiliaryEffectSlots");
        lookUp(&c.sloti, "alAuxiliaryEffectSloti");
        // One missing entry point makes the whole set count as absent, so code past available()
        // can use the pointers without testing each.
        c.complete = c.genFilters && c.deleteFilters && c.filteri && c.filterf && c.genEffects && c.deleteEffects &&
                     c.effecti && c.genSlots && c.deleteSlots && c.sloti;
        return c;
    }();
    return s_calls;
}

// Holds a gain to 0..1, the range EFX accepts: 1.5 gives 1 and -0.2 gives 0. A NaN fails the first
// comparison and becomes 0, that is silence.
float unit(float value) {
    return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f;
}

// A filter made for the moment: a source copies a filter's settings when
// it is attached, so one needs no keeping. 0 for none or without the
// extension.
ALuint makeFilter(const HostAudioFilter& filter) {
    const EffectCalls& c = calls();
    if (filter.type == HostAudioFilter::kNone) {
        return 0;
    }
    ALuint name = 0;
    c.genFilters(1, &name);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    switch (filter.type) {
        case HostAudioFilter::kLowPass:
            c.filteri(name, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
            c.filterf(name, AL_LOWPASS_GAIN, unit(filter.gain));
            c.filterf(name, AL_LOWPASS_GAINHF, unit(filter.gainHF));
            break;
        case HostAudioFilter::kHighPass:
            c.filteri(name, AL_FILTER_TYPE, AL_FILTER_HIGHPASS);
            c.filterf(name, AL_HIGHPASS_GAIN, unit(filter.gain));
            c.filterf(name, AL_HIGHPASS_GAINLF, unit(filter.gainLF));
            break;
        // kNone has returned above, so what is left here is the band-pass, which uses both shelf
        // gains.
        default:
            c.filteri(name, AL_FILTER_TYPE, AL_FILTER_BANDPASS);
            c.filterf(name, AL_BANDPASS_GAIN, unit(filter.gain));
            c.filterf(name, AL_BANDPASS_GAINHF, unit(filter.gainHF));
            c.filterf(name, AL_BANDPASS_GAINLF, unit(filter.gainLF));
            break;
    }
    // Clears an error left by the parameter calls, so that it is not read as a failure of the
    // caller's own next step.
    alGetError();
    return name;
}

}  // namespace

bool HostAudioEffects::available() {
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    // The order matters: the device is tested before it is queried, and the entry points are
    // looked up only once the extension is known to be there.
    return device && alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE && calls().complete;
}

bool HostAudioEffects::setDirectFilter(ALuint source, const HostAudioFilter& filter) {
    if (!available()) {
        return false;
    }
    const ALuint name = makeFilter(filter);
    // A name of 0 is AL_FILTER_NULL, so a kNone filter takes off whatever was attached before.
    alSourcei(source, AL_DIRECT_FILTER, static_cast<ALint>(name));
    if (name) {
        calls().deleteFilters(1, &name);
    }
    return alGetError() == AL_NO_ERROR;
}

ALuint HostAudioEffects::createSlot(Kind kind) {
    if (!available()) {
        return 0;
    }
    const EffectCalls& c = calls();
    // Drops an error left by earlier calls; otherwise the check after genEffects would blame it on
    // the new effect and give no slot.
    alGetError();
    ALuint effect = 0;
    c.genEffects(1, &effect);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    c.effecti(effect, AL_EFFECT_TYPE, kind == kReverb ? AL_EFFECT_REVERB : AL_EFFECT_ECHO);
    ALuint slot = 0;
    c.genSlots(1, &slot);
    if (alGetError() != AL_NO_ERROR) {
        c.deleteEffects(1, &effect);
        return 0;
    }
    // The slot copies the effect's settings: the effect itself is not kept.
    c.sloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
    c.deleteEffects(1, &effect);
    // Covers loading the effect into the slot. On an error the slot is deleted again, so a caller
    // gets either a loaded slot to own or 0 with nothing to free.
    if (alGetError() != AL_NO_ERROR) {
        c.deleteSlots(1, &slot);
        return 0;
    }
    return slot;
}

void HostAudioEffects::deleteSlot(ALuint slot) {
    if (slot && available()) {
        calls().deleteSlots(1, &slot);
        alGetError();
    }
}

void HostAudioEffects::setSend(ALuint source, int send, ALuint slot, float level) {
    if (!available()) {
        return;
    }
    // Written as a negated comparison so that a NaN level also takes the send off.
    if (!slot || !(level > 0.0f)) {
        alSource3i(source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, send, AL_FILTER_NULL);
        alGetError();
        return;
    }
    // EFX has no plain level for a source's send, so a low-pass stands in for one: gainHF stays at
    // 1, which leaves the highs alone, and only the overall gain acts. A level of 0.3 feeds the
    // slot at gain 0.3, and 2 is held to 1.
    HostAudioFilter wet;
    wet.type = HostAudioFilter::kLowPass;
    wet.gain = unit(level);
    const ALuint filter = makeFilter(wet);
    alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), send, static_cast<ALint>(filter));
    if (filter) {
        calls().deleteFilters(1, &filter);
    }
    alGetError();
}

}  // namespace wick
