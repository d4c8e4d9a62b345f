/*
 * Answers polling calls from the director's gamepad dispatcher, looked up again on each call, so
 * no pad state is kept here. Without a dispatcher the answers are neutral: false, 0 or the default
 * dead zone. Names, ids and motors belong to the host, which is asked only once the dispatcher
 * confirms the pad is connected. Mappings also go to the host, one line at a time, and a mapping
 * file is read whole and then treated as text.
 */
#include "engine/input/WKGamepads.h"

#include <memory>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/platform/host/events/HostGamepadControl.h"
#include "engine/platform/host/events/HostGamepadMappings.h"
#include "engine/platform/host/files/HostQuote.h"

namespace wick {

namespace {

WKGamepadDispatcher* dispatcher() {
    WKDirector* director = WKDirector::sharedDirector();
    return director ? director->getGamepadDispatcher() : nullptr;
}

}  // namespace

int WKGamepads::count() { return dispatcher() ? dispatcher()->connectedCount() : 0; }

bool WKGamepads::isConnected(int pad) { return dispatcher() && dispatcher()->isConnected(pad); }

bool WKGamepads::isDown(int pad, WKGamepadButton button) {
    return dispatcher() && dispatcher()->isButtonDown(pad, button);
}

bool WKGamepads::wasPressed(int pad, WKGamepadButton button) {
    return dispatcher() && dispatcher()->wasPressed(pad, button);
}

bool WKGamepads::wasReleased(int pad, WKGamepadButton button) {
    return dispatcher() && dispatcher()->wasReleased(pad, button);
}

float WKGamepads::axis(int pad, WKGamepadAxis which) { return dispatcher() ? dispatcher()->axis(pad, which) : 0.0f; }

void WKGamepads::setDeadZone(float deadZone) {
    // With no dispatcher the value is dropped, not kept for one that comes later.
    if (WKGamepadDispatcher* d = dispatcher()) {
        d->setDeadZone(deadZone);
    }
}

float WKGamepads::deadZone() {
    return dispatcher() ? dispatcher()->getDeadZone() : WKGamepadDispatcher::kDefaultDeadZone;
}

// The host is asked only about pads the engine knows are connected: a host
// may keep a number a little longer or shorter than the events say.
std::string WKGamepads::name(int pad) {
    HostGamepadControl* host = HostGamepadControl::current();
    return host && isConnected(pad) ? host->gamepadName(pad) : std::string();
}

std::string WKGamepads::guid(int pad) {
    HostGamepadControl* host = HostGamepadControl::current();
    return host && isConnected(pad) ? host->gamepadGUID(pad) : std::string();
}

bool WKGamepads::addMappings(const std::string& text, std::string* error) {
    HostGamepadControl* host = HostGamepadControl::current();
    if (!host) {
        WKLog("WKGamepads: no host runs to take pad mappings");
        if (error) *error = "no host runs to take pad mappings";
        return false;
    }
    bool allTaken = true;
    long long bad = 0;
    for (const HostGamepadMappings::Line& line : HostGamepadMappings::read(text)) {
        std::string problem = line.problem;
        // The problem starts as the reader's own complaint. Only a line without one is offered to
        // the host, which gets the same string to put its reason in, so the message below serves
        // both cases.
        if (line.otherPlatform || (problem.empty() && host->addGamepadMapping(line.text, &problem))) {
            continue;
        }
        // A file of bad lines says a few, then how many more: not one
        // line each.
        if (++bad <= kLoggedBadLines || (allTaken && error)) {
            const std::string said = "mapping line " + std::to_string(line.number) + ": " + problem;
            if (bad <= kLoggedBadLines) WKLog("WKGamepads: %s", said.c_str());
            if (allTaken && error) *error = said;
        }
        allTaken = false;
    }
    if (bad > kLoggedBadLines) {
        // The count goes on past the limit, so three bad lines beyond it are reported here as 3
        // more.
        WKLog("WKGamepads: %lld more bad mapping lines not shown", bad - kLoggedBadLines);
    }
    return allTaken;
}

bool WKGamepads::addMappingsFromFile(const std::string& path, std::string* error) {
    WKFileUtils* files = WKFileUtils::sharedFileUtils();
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(files->getFileData(path.c_str(), "rb", &size));
    if (!bytes) {
        const std::string full = files->fullPathForFilename(path.c_str());
        // The caller's error gets the place looked at and the reason; the log line adds the path
        // as it was asked for.
        const std::string said = "looked at " + HostQuote::quoted(full, HostQuote::kPathBytes) + ": " +
                                 WKFileUtils::unreadReason(path.c_str(), full, "it cannot be read");
        WKLog("WKGamepads: no pad mappings from %s, %s", HostQuote::quoted(path, HostQuote::kPathBytes).c_str(),
              said.c_str());
        if (error) *error = said;
        return false;
    }
    // Built from the size read, not up to a terminator, so a zero byte in the file does not cut
    // the text short.
    return addMappings(std::string(reinterpret_cast<const char*>(bytes.get()), size), error);
}

bool WKGamepads::rumble(int pad, float low, float high, float seconds) {
    HostGamepadControl* host = HostGamepadControl::current();
    // The order matters: a pad number out of range fails isConnected and never reaches the host.
    // Strengths and time are passed on unchanged.
    return host && isConnected(pad) && host->rumbleGamepad(pad, low, high, seconds);
}

}  // namespace wick
