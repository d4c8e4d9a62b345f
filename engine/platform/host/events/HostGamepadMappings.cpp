/*
 * Reads a text of gamepad mappings and checks each line's form before a host is given it. The text
 * is split into lines, a line into comma-separated fields, and each field into a target and a
 * source. Problems travel as strings: an empty one means the part is good, and the first one found
 * ends the work on that line. A faulty line is still returned with its problem, so one bad line
 * does not stop the rest.
 */
#include "engine/platform/host/events/HostGamepadMappings.h"

#include <cctype>
#include <cstring>

#include "engine/platform/host/files/HostQuote.h"

namespace wick {

namespace {

const char* const kTargets[] = {
    "a",          "b",         "x",           "y",          "back",         "guide",        "start",
    "leftstick",  "rightstick", "leftshoulder", "rightshoulder", "dpup",     "dpdown",       "dpleft",
    "dpright",    "misc1",     "paddle1",     "paddle2",    "paddle3",      "paddle4",      "touchpad",
    "leftx",      "lefty",     "rightx",      "righty",     "lefttrigger",  "righttrigger",
};
// The targets that may take a + or - for one half of their range; each is also in kTargets, for
// use without a sign.
const char* const kAxes[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
// Fields SDL reads that name no button or axis.
const char* const kOtherFields[] = {"platform", "crc", "hint", "sdk>=", "sdk<="};

bool isOneOf(const std::string& word, const char* const* list, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (word == list[i]) {
            return true;
        }
    }
    return false;
}

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Digits from at, at least one; the place after them.
bool digits(const std::string& text, size_t* at) {
    const size_t start = *at;
    while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at]))) {
        ++*at;
    }
    // The whole run of digits is consumed before its length is judged, so 12345 fails instead of
    // being read as 1234 with a 5 left over.
    return *at > start && *at - start <= 4;
}

// Walks the source with one index and accepts it only if the index ends at the last character: a3~
// and -a1 pass, a3~x does not. A sign is allowed on an axis only, so +b2 fails.
bool isSource(const std::string& source) {
    size_t at = 0;
    const bool half = !source.empty() && (source[0] == '+' || source[0] == '-');
    if (half) {
        ++at;
    }
    if (at >= source.size()) {
        return false;
    }
    const char kind = source[at++];
    if (kind == 'b' || kind == 'h') {
        if (half || !digits(source, &at)) {
            return false;
        }
        // The test itself moves past the dot: in h0.4 the index goes from 2 to 3 there, and the
        // second digits call takes it to 4, the end.
        if (kind == 'h' && (at >= source.size() || source[at++] != '.' || !digits(source, &at))) {
            return false;
        }
        return at == source.size();
    }
    if (kind != 'a' || !digits(source, &at)) {
        return false;
    }
    if (at < source.size() && source[at] == '~') {
        ++at;
    }
    return at == source.size();
}

std::string fieldProblem(const std::string& field) {
    const size_t colon = field.find(':');
    if (colon == std::string::npos) {
        return HostQuote::quoted(field) + " is not TARGET:SOURCE";
    }
    // Splits at the first colon, so later colons stay in the source.
    std::string target = field.substr(0, colon);
    const std::string source = field.substr(colon + 1);
    if (isOneOf(target, kOtherFields, sizeof(kOtherFields) / sizeof(kOtherFields[0]))) {
        return source.empty() ? HostQuote::quoted(field) + " has no value" : std::string();
    }
    const bool half = !target.empty() && (target[0] == '+' || target[0] == '-');
    if (half) {
        target.erase(0, 1);
    }
    // A signed target is looked up among the axes alone: +leftx is accepted, +a is not.
    if (half ? !isOneOf(target, kAxes, sizeof(kAxes) / sizeof(kAxes[0]))
             : !isOneOf(target, kTargets, sizeof(kTargets) / sizeof(kTargets[0]))) {
        // Quotes the target from the field again, because the sign was erased from the copy.
        return HostQuote::quoted(field.substr(0, colon)) + " is not a button or axis of the standard layout";
    }
    if (!isSource(source)) {
        return HostQuote::quoted(source) + " is not a button (bN), axis (aN, +aN, -aN, aN~) or hat (hN.M)";
    }
    return std::string();
}

bool isGUID(const std::string& guid) {
    if (guid == "xinput") {
        return true;
    }
    if (guid.size() != 32) {
        return false;
    }
    for (char c : guid) {
        // The cast matters: isxdigit is undefined for a negative char, which a byte above 127 can
        // be.
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

void readLine(HostGamepadMappings::Line* line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line->text.find(',', start);
        fields.push_back(line->text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // Lines commonly end with a comma.
    if (fields.size() > 2 && fields.back().empty()) {
        fields.pop_back();
    }
    if (fields.size() < 3) {
        line->problem = "a mapping is GUID,NAME and at least one TARGET:SOURCE, separated by commas";
        return;
    }
    if (!isGUID(fields[0])) {
        line->problem = HostQuote::quoted(fields[0]) + " is not a pad's id (32 hex digits)";
        return;
    }
    // Set before the fields are checked, so a line refused for a bad field still tells which pad
    // it meant.
    line->guid = fields[0];
    line->name = fields[1];
    if (trimmed(line->name).empty()) {
        line->problem = "the pad's name is empty";
        return;
    }
    for (size_t i = 2; i < fields.size(); ++i) {
        line->problem = fieldProblem(fields[i]);
        if (!line->problem.empty()) {
            return;
        }
        // A mapping for another platform is marked, not refused. The comparison is exact and
        // case-sensitive, and a line without this field stays unmarked.
        if (fields[i].compare(0, 9, "platform:") == 0 && fields[i] != "platform:Linux") {
            line->otherPlatform = true;
        }
    }
}

}  // namespace

std::vector<HostGamepadMappings::Line> HostGamepadMappings::read(const std::string& text) {
    std::vector<Line> lines;
    size_t start = 0;
    int number = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        // Blank and comment lines are counted too, so the number matches the line's place in the
        // text: in "# pads", an empty line, then a mapping, the mapping is number 3.
        ++number;
        Line line;
        line.number = number;
        line.text = trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!line.text.empty() && line.text[0] != '#') {
            // A zero byte would cut the line short for code that takes it as a C string, so the
            // line is refused before its fields are read.
            if (std::memchr(line.text.data(), '\0', line.text.size())) {
                line.problem = "the line holds a zero byte";
            } else {
                readLine(&line);
            }
            lines.push_back(line);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace wick
