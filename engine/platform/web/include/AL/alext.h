/* The browser's OpenAL has no extensions header: the two calls of
 * ALC_EXT_thread_local_context the audio host makes, over the one current
 * context the browser's OpenAL keeps (WebSystemCalls.c); and the names of
 * the loopback device (ALC_SOFT_loopback) and the HRTF switch, which the
 * browser's OpenAL does not offer: the host asks for them before use. */
#pragma once
#include <AL/alc.h>
#ifdef __cplusplus
extern "C" {
#endif
ALCboolean alcSetThreadContext(ALCcontext* context);
ALCcontext* alcGetThreadContext(void);

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_SHORT_SOFT 0x1402
#define ALC_HRTF_SOFT 0x1992
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef ALCboolean (*LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
#ifdef __cplusplus
}
#endif
