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
    // line or drive a terminal escaped as \xNN (control bytes, DEL, bytes
    // that are no part of a well-formed UTF-8 character, and the C1
    // controls U+0080 to U+009F written in UTF-8), and '"' and '\' as \"
    // and \\, so the shown text reads back as one value. A value longer
    // than shownBytes is cut at a character boundary and its length given:
    // "abc..." (1234 bytes). The result is at most 4 * shownBytes + 40
    // bytes.
    static std::string quoted(const std::string& value, size_t shownBytes = 60);
};

}  // namespace wick
