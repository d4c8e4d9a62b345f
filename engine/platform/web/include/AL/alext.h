/* The browser's OpenAL has no extensions header: the two calls of
 * ALC_EXT_thread_local_context the audio host makes, over the one current
 * context the browser's OpenAL keeps (WebSystemCalls.c). */
#pragma once
#include <AL/alc.h>
#ifdef __cplusplus
extern "C" {
#endif
ALCboolean alcSetThreadContext(ALCcontext* context);
ALCcontext* alcGetThreadContext(void);
#ifdef __cplusplus
}
#endif
