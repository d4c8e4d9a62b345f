// OpenAL on Windows comes as a DLL beside the game (OpenAL Soft's
// OpenAL32.dll, or soft_oal.dll), loaded when the audio first asks for it:
// the engine calls OpenAL by its usual names, and each name here finds its
// function in that DLL at its first call. Without the DLL there is no sound
// device: alcOpenDevice answers null, as with no sound card, and the engine
// runs silent (the reason said in one line); every other call does nothing
// and answers 0. Only the names the engine's audio calls are here.
#include <windows.h>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdio>

namespace {

HMODULE openAL() {
    static HMODULE s_library = [] {
        HMODULE found = LoadLibraryW(L"OpenAL32.dll");
        if (!found) {
            found = LoadLibraryW(L"soft_oal.dll");
        }
        if (!found) {
            std::fprintf(stderr, "OpenAL: neither OpenAL32.dll nor soft_oal.dll beside the program or on the system: "
                                 "no sound device\n");
        }
        return found;
    }();
    return s_library;
}

}  // namespace

#define WK_AL(ret, name, params, args)                                                      \
    extern "C" ret AL_APIENTRY name params {                                                 \
        using Result = ret;                                                                  \
        using Function = Result(AL_APIENTRY*) params;                                        \
        static Function s_function = nullptr;                                                \
        if (!s_function && openAL()) {                                                       \
            s_function = reinterpret_cast<Function>(                                         \
                reinterpret_cast<void*>(GetProcAddress(openAL(), #name)));                   \
        }                                                                                    \
        return s_function ? s_function args : Result();                                      \
    }

WK_AL(ALenum, alGetError, (void), ())
WK_AL(void*, alGetProcAddress, (const ALchar* fname), (fname))
WK_AL(void, alListenerf, (ALenum param, ALfloat value), (param, value))
WK_AL(void, alGetListenerf, (ALenum param, ALfloat* value), (param, value))
WK_AL(void, alGenSources, (ALsizei n, ALuint* sources), (n, sources))
WK_AL(void, alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources))
WK_AL(void, alSourcef, (ALuint source, ALenum param, ALfloat value), (source, param, value))
WK_AL(void, alSource3f, (ALuint source, ALenum param, ALfloat value1, ALfloat value2, ALfloat value3),
      (source, param, value1, value2, value3))
WK_AL(void, alSourcei, (ALuint source, ALenum param, ALint value), (source, param, value))
WK_AL(void, alSource3i, (ALuint source, ALenum param, ALint value1, ALint value2, ALint value3),
      (source, param, value1, value2, value3))
WK_AL(void, alGetSourcef, (ALuint source, ALenum param, ALfloat* value), (source, param, value))
WK_AL(void, alGetSourcefv, (ALuint source, ALenum param, ALfloat* values), (source, param, values))
WK_AL(void, alGetSourcei, (ALuint source, ALenum param, ALint* value), (source, param, value))
WK_AL(void, alSourcePlay, (ALuint source), (source))
WK_AL(void, alSourceStop, (ALuint source), (source))
WK_AL(void, alSourceRewind, (ALuint source), (source))
WK_AL(void, alSourcePause, (ALuint source), (source))
WK_AL(void, alSourceQueueBuffers, (ALuint source, ALsizei nb, const ALuint* buffers), (source, nb, buffers))
WK_AL(void, alSourceUnqueueBuffers, (ALuint source, ALsizei nb, ALuint* buffers), (source, nb, buffers))
WK_AL(void, alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers))
WK_AL(void, alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers))
WK_AL(void, alBufferData, (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),
      (buffer, format, data, size, freq))
WK_AL(void, alGetBufferi, (ALuint buffer, ALenum param, ALint* value), (buffer, param, value))

WK_AL(ALCcontext*, alcCreateContext, (ALCdevice* device, const ALCint* attrlist), (device, attrlist))
WK_AL(ALCboolean, alcMakeContextCurrent, (ALCcontext* context), (context))
WK_AL(void, alcDestroyContext, (ALCcontext* context), (context))
WK_AL(ALCcontext*, alcGetCurrentContext, (void), ())
WK_AL(ALCdevice*, alcGetContextsDevice, (ALCcontext* context), (context))
WK_AL(ALCdevice*, alcOpenDevice, (const ALCchar* devicename), (devicename))
WK_AL(ALCboolean, alcCloseDevice, (ALCdevice* device), (device))
WK_AL(ALCboolean, alcIsExtensionPresent, (ALCdevice* device, const ALCchar* extname), (device, extname))
WK_AL(void*, alcGetProcAddress, (ALCdevice* device, const ALCchar* funcname), (device, funcname))
WK_AL(ALCboolean, alcSetThreadContext, (ALCcontext* context), (context))
WK_AL(ALCcontext*, alcGetThreadContext, (void), ())
