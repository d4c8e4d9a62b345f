#pragma once

#include <cstddef>
#include <string>

namespace wick {

// How a value (a file name, an argument) is shown in a line the program
// writes about it: a refusal, a failure, a log line. A value may come from
// the command line or a data file, so it is never written as it is: the
// line it is shown in stays one line, and no byte of it can drive the
// terminal that shows it.
class HostQuote {
public:
    // A value between double quotes, with every byte that could end the
    // line, drive a terminal or reorder what it shows escaped as \xNN:
    // control bytes, DEL, bytes that are no part of a well-formed UTF-8
    // character (a lone surrogate among them), the C1 controls U+0080 to
    // U+009F, the line and paragraph separators U+2028 and U+2029, and the
    // bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E,
    // U+2066 to U+2069), each of its UTF-8 bytes; '"' and '\' as \" and \\,
    // so the shown text reads back as one value. A value longer than
    // shownBytes is cut at a character boundary, never inside a character
    // or an escape, and its length given: "abc..." (1234 bytes). The result
    // is at most 4 * shownBytes + 40 bytes.
    static std::string quoted(const std::string& value, size_t shownBytes = 60);
    // How much of a path a log line shows: a full path is long.
    static const size_t kPathBytes = 240;
    // A path quoted to kPathBytes; a longer one loses folders at its start,
    // "...", never its file's name, which is what a reader looks for.
    static std::string quotedPath(const std::string& path);
    // A line of the program's own words with values quoted in it already,
    // held to one line all the same: the same bytes escaped as in quoted,
    // but no quotes added and '"' and '\' left as they are. A line longer
    // than shownBytes is cut the same way and marked: "abc... (1234
    // bytes)"; one of shownBytes or fewer is never marked. The result is at
    // most 4 * shownBytes + 40 bytes.
    static std::string line(const std::string& text, size_t shownBytes);
};

}  // namespace wick
