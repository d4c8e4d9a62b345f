#pragma once

#include <AL/al.h>

#include <string>

namespace wick {

// Decoded sound files are refused above this size so a corrupt header cannot
// make the reader claim memory without bound.
constexpr long kWAMaxDecodedBytes = 256L * 1024L * 1024L;

// Reads a whole sound file into one block of interleaved PCM frames for an
// OpenAL buffer. On success returns the block (malloc'd, freed by the caller
// with free()) and sets its byte size, its OpenAL format and the sample rate
// in Hz. On any failure returns null and leaves the outputs alone: a missing
// or unreadable file, an undecodable or empty one, more than two channels, a
// layout the reader does not take, or memory that cannot be had.
//
// A location whose extension is "wav" (any case) or that has no extension is
// read as linear PCM (WAReadPcmFile); anything else is decoded
// (WAReadConvertedFile).
void* WAReadAudioFile(const std::string& fileLocation, ALsizei* outDataSize, ALenum* outDataFormat,
                      ALsizei* outSampleRate);

// Linear PCM as stored: 8-bit (unsigned, as OpenAL wants it) or 16-bit
// little-endian samples, one or two channels. 24-bit, float, big-endian and
// compressed files fail.
void* WAReadPcmFile(const std::string& fileLocation, ALsizei* outDataSize, ALenum* outDataFormat,
                    ALsizei* outSampleRate);

// Any format the decoder reads (MP3, Ogg Vorbis, FLAC, WAV, ...), one or two
// channels, converted to signed 16-bit native-order frames at the file's
// own rate.
void* WAReadConvertedFile(const std::string& fileLocation, ALsizei* outDataSize, ALenum* outDataFormat,
                          ALsizei* outSampleRate);

}  // namespace wick
