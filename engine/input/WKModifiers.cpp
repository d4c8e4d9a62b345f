/*
 * Looks a modifier name up in a small table where two spellings share the Control bit.
 */
#include "engine/input/WKModifiers.h"

#include <strings.h>

namespace wick {

int wkModifierFromName(const char* name) {
    static const struct {
        const char* name;
        int flag;
    } kNames[] = {{"shift", kWKModifierShift}, {"ctrl", kWKModifierControl},  {"control", kWKModifierControl},
                  {"alt", kWKModifierAlt},     {"super", kWKModifierSuper},    {"capslock", kWKModifierCapsLock}};
    if (!name) {
        return kWKModifierNone;
    }
    // The whole name has to match: "Control" gives 1 << 1, or 2, while "shift+alt" matches no
    // entry and gives 0.
    for (const auto& entry : kNames) {
        if (strcasecmp(name, entry.name) == 0) {
            return entry.flag;
        }
    }
    return kWKModifierNone;
}

}  // namespace wick
