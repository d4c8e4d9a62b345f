#pragma once

namespace wick {

// Decoding of base64 text (standard alphabet). Bytes outside the alphabet
// (white space, line breaks, anything else) are skipped; "=" ends the text.
// An unfinished last group without "=" is dropped; a group of one character
// before "=" is an error.

// Decodes into a new[] array owned by the caller (released with delete[]) and
// returns its length. On an error *out is null and the result 0. An empty
// input gives length 0 and a one-byte array.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

// Decodes into out, which must hold inLength * 3 / 4 + 1 bytes, sets
// *outLength to the bytes written and returns the number of errors (0 or 1).
int base64DecodeInto(const unsigned char* in, unsigned int inLength, unsigned char* out,
                     unsigned int* outLength);

}  // namespace wick
