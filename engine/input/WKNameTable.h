#pragma once

#include <cctype>

namespace wick {

// The index of a name in a table of lower-case names, matched in any case;
// -1 for NULL or a name the table lacks. Input codes read their names back
// through it.
inline int wkFindNameIgnoringCase(const char* const* names, int count, const char* name) {
    if (!name) {
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        const char* lower = names[i];
        const char* given = name;
        while (*lower && *given && std::tolower(static_cast<unsigned char>(*given)) == *lower) {
            ++lower;
            ++given;
        }
        if (!*lower && !*given) {
            return i;
        }
    }
    return -1;
}

}  // namespace wick
