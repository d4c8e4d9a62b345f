/*
 * Answers for virtual pads, which have no device behind them, from a table of model names. An
 * accepted mapping stores its name under the lower-cased id, and gamepadName looks there first, so
 * one mapping renames the pad at every valid number.
 */
#include "engine/platform/host/headless/HeadlessGamepads.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/host/events/HostGamepadMappings.h"

namespace wick {

const char* const HeadlessGamepads::kVirtualName = "Virtual pad";
const char* const HeadlessGamepads::kVirtualGUID = "00000000000000000000000000007601";

namespace {

bool isPad(int pad) { return pad >= 0 && pad < HeadlessGamepads::kPads; }

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string HeadlessGamepads::gamepadName(int pad) const {
    if (!isPad(pad)) {
        return std::string();
    }
    // The lookup uses the id as written, while keys are stored lower-cased, so kVirtualGUID must
    // hold no capitals.
    const auto mapped = m_names.find(kVirtualGUID);
    return mapped == m_names.end() ? kVirtualName : mapped->second;
}

std::string HeadlessGamepads::gamepadGUID(int pad) const { return isPad(pad) ? kVirtualGUID : std::string(); }

bool HeadlessGamepads::addGamepadMapping(const std::string& line, std::string* problem) {
    const std::vector<HostGamepadMappings::Line> lines = HostGamepadMappings::read(line);
    // The count is tested first, so lines[0] is read only when it exists; text giving zero or two
    // lines is refused and m_names stays unchanged.
    if (lines.size() != 1 || !lines[0].problem.empty()) {
        if (problem) {
            *problem = lines.size() == 1 ? lines[0].problem : "not one mapping line";
        }
        return false;
    }
    // A later mapping for a model replaces the earlier, as SDL's does.
    m_names[lowered(lines[0].guid)] = lines[0].name;
    return true;
}

bool HeadlessGamepads::rumbleGamepad(int /*pad*/, float /*low*/, float /*high*/, float /*seconds*/) { return false; }

}  // namespace wick
