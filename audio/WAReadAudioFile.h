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
//
// problem, when given, says why in one clause: on failure why there is no
// block (the system's words for a missing or unreadable file, the
// decoder's for a damaged one, or what the reader does not take); on
// success it is empty, unless the file is cut short: then the block holds
// the whole frames that are there and problem says so.
void* WAReadAudioFile(const std::string& fileLocation, ALsizei* outDataSize, ALenum* outDataFormat,
                      ALsizei* outSampleRate, std::string* problem = nullptr);

// Linear PCM as stored: 8-bit (unsigned, as OpenAL wants it) or 16-bit
// little-endian samples, one or two channels. 24-bit, float, big-endian and
// compressed files fail.
void* WAReadPcmFile(const std::string& fileLocation, ALsizei* outDataSize, ALenum* outDataFormat,
                    ALsizei* outSampleRate, std::string* problem = nullptr);

// Any format the decoder reads (MP3, Ogg Vorbis, FLAC, WAV, ...), one or two
// channels, converted to signed 16-bit native-order frames at the file's
// own rate.
void* WAReadConvertedFile(const std::string& fileLocation, ALsizei* outDataSize, ALenum* outDataFormat,
                          ALsizei* outSampleRate, std::string* problem = nullptr);

}  // namespace wick
