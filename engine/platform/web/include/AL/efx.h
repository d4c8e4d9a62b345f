/* The browser's OpenAL has no effects extension (ALC_EXT_EFX): its device
 * never names it, so the audio host never loads a call of it. The names the
 * host compiles against, with the extension's values, so the web build
 * compiles the same sources. */
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#define ALC_MAX_AUXILIARY_SENDS 0x20003
#define AL_DIRECT_FILTER 0x20005
#define AL_AUXILIARY_SEND_FILTER 0x20006
#define AL_EFFECT_TYPE 0x8001
#define AL_EFFECT_REVERB 0x0001
#define AL_EFFECT_ECHO 0x0004
#define AL_EFFECTSLOT_NULL 0x0000
#define AL_EFFECTSLOT_EFFECT 0x0001
#define AL_FILTER_TYPE 0x8001
#define AL_FILTER_NULL 0x0000
#define AL_FILTER_LOWPASS 0x0001
#define AL_FILTER_HIGHPASS 0x0002
#define AL_FILTER_BANDPASS 0x0003
#define AL_LOWPASS_GAIN 0x0001
#define AL_LOWPASS_GAINHF 0x0002
#define AL_HIGHPASS_GAIN 0x0001
#define AL_HIGHPASS_GAINLF 0x0002
#define AL_BANDPASS_GAIN 0x0001
#define AL_BANDPASS_GAINLF 0x0002
#define AL_BANDPASS_GAINHF 0x0003

typedef void (*LPALGENEFFECTS)(ALsizei, ALuint*);
typedef void (*LPALDELETEEFFECTS)(ALsizei, const ALuint*);
typedef void (*LPALEFFECTI)(ALuint, ALenum, ALint);
typedef void (*LPALGENFILTERS)(ALsizei, ALuint*);
typedef void (*LPALDELETEFILTERS)(ALsizei, const ALuint*);
typedef void (*LPALFILTERI)(ALuint, ALenum, ALint);
typedef void (*LPALFILTERF)(ALuint, ALenum, ALfloat);
typedef void (*LPALGENAUXILIARYEFFECTSLOTS)(ALsizei, ALuint*);
typedef void (*LPALDELETEAUXILIARYEFFECTSLOTS)(ALsizei, const ALuint*);
typedef void (*LPALAUXILIARYEFFECTSLOTI)(ALuint, ALenum, ALint);
