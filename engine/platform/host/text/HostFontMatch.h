#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wick {

// The system's answer to a font name: the file of the face it would use.
struct HostFontMatch {
    std::string file;
    std::string family;
    std::string postscript;
};

// Matches a family (with an optional style), or a PostScript name when
// family is null, against the fonts the system offers. A system that knows
// aliases (Helvetica -> a metric twin) answers them, and its default face
// for a name it does not know; false when it has no answer at all.
bool hostMatchFont(const char* family, const char* style, HostFontMatch* out, const char* postscript = nullptr);

// The files of the faces the system would draw a code point with, best
// first, at most `most` of them (a face for a script the text's own face
// lacks: Arabic, Devanagari, CJK). Empty when the system knows none.
void hostFontFilesForChar(uint32_t cp, std::vector<std::string>* files, int most = 8);

}  // namespace wick
