#include "engine/support/wkNearestName.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace wick {

namespace {

char folded(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Letters to change, put in or leave out, or two neighbours to swap (the
// commonest slip: "spcae"), to make one name the other, case aside; any
// count past `most` is most + 1.
size_t editDistance(const std::string& a, const std::string& b, size_t most) {
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > most) {
        return most + 1;
    }
    std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        before.swap(last);
        last.swap(row);
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = folded(a[i - 1]) == folded(b[j - 1]);
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1])) {
                row[j] = std::min(row[j], before[j - 2] + 1);
            }
        }
    }
    return std::min(row[b.size()], most + 1);
}

}  // namespace

std::string wkNearestName(const std::string& name, const std::set<std::string>& known) {
    const size_t most = name.size() >= 8 ? 2 : name.size() >= 4 ? 1 : 0;
    std::string nearest;
    size_t best = most + 1;
    for (const std::string& candidate : known) {
        const size_t distance = editDistance(name, candidate, most);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

}  // namespace wick
