// Actions files (actions.txt): the program's file, then a player's over it
// (the input parted at its first NUL byte), as WKInputActions::load reads
// them, and the player's file the rebinding calls would save read back:
// it must give every action the bindings it had, with no problem named.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/input/WKInputActions.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

namespace {

// Every action that has bindings, with them: "jump=key space,pad a;".
std::string summary(const WKInputActions& actions) {
    std::string text;
    for (const std::string& name : actions.actionNames()) {
        std::string list;
        for (const WKInputBinding& b : actions.bindings(name)) {
            list += b.text() + ",";
        }
        if (!list.empty()) {
            text += name + "=" + list + ";";
        }
    }
    return text;
}

}  // namespace

void wkfuzz::Target::setUp() {}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(data, 0, size);
    const size_t first = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    WKInputActions actions;
    actions.loadFromText(std::string(text, first), "actions.txt");
    if (first < size) {
        actions.overrideFromText(std::string(text + first + 1, size - first - 1), "player/actions.txt");
    }
    for (const std::string& name : actions.actionNames()) {
        actions.isDown(name);
        actions.value(name);
    }
    if (summary(actions).empty()) {
        return;
    }
    WKInputActions back;
    const std::string saved = actions.playerFileText();
    if (!back.loadFromText(saved, "saved") || summary(back) != summary(actions)) {
        std::fprintf(stderr, "wickfuzz: the saved bindings read back otherwise:\n%s\n", saved.c_str());
        std::abort();
    }
}
