#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wick {

// Keeping a file that cannot be used out of the way without losing it:
// numbered copies beside it, never one written over, at most a few kept.
class HostKeptCopies {
public:
    // What moveAside did.
    struct AsideResult {
        // The name the file now has; empty when it could not be moved.
        std::string kept;
        // Why it could not be moved (the system's error number), else 0.
        // With kept set as well, the file was renamed but its folder could
        // not be flushed to the disk: the rename may not outlive a power
        // loss, and the caller treats it as a failure.
        int error = 0;
        // The older copies removed to stay within the bound, oldest first.
        std::vector<std::string> removed;
        // keepCopy: the file was kept already (kept names that copy).
        bool already = false;
    };
    // Renames the file at path to "<path><suffix>-N", N one past the
    // highest number in use. The rename never replaces anything: a name
    // already taken (a copy the listing did not show) moves on to the next
    // N, so no earlier copy is ever overwritten, even in a folder that can
    // be written but not listed (there N starts at 1). Then removes the
    // oldest copies the listing showed (the lowest numbers; an unnumbered
    // "<path><suffix>" counts as the oldest of all) until at most keep
    // remain. Only the folder needs to be writable; the file itself is
    // never opened. The folder is flushed to the disk after the rename;
    // when that fails, nothing is removed and error says why. A folder this
    // user may not read cannot be opened to be flushed; the rename is left
    // to the file system there.
    static AsideResult moveAside(const std::string& path, const std::string& suffix, size_t keep);
    // Keeps a copy of the file at path under the next "<path><suffix>-N"
    // and leaves the file where it is, so it is never the only copy at
    // risk: a hard link when the file system makes one (the file is never
    // opened, so one this user may not read is kept too), else a copy of
    // its bytes, flushed to the disk. The newest copy already kept of this
    // very file (the same inode, or the same bytes) counts as kept: the
    // same damage found again keeps nothing more (kept names it, and
    // already is true). The folder is flushed after; error as moveAside.
    // Nothing is pruned (prune does).
    static AsideResult keepCopy(const std::string& path, const std::string& suffix);
    // Removes the oldest copies of the file beyond keep (the lowest
    // numbers; names of more digits than a number holds count as the
    // oldest of all): the paths removed, oldest first.
    static std::vector<std::string> prune(const std::string& path, const std::string& suffix, size_t keep);
    // The path of the newest copy kept of the file (the highest number),
    // "" when there is none the folder lists.
    static std::string newest(const std::string& path, const std::string& suffix);
    // True when name is one of the copies moveAside keeps of a file of the
    // name file with this suffix: "<file><suffix>" or "<file><suffix>-N"
    // (any number of digits).
    static bool isKeptCopyName(const std::string& name, const std::string& file, const std::string& suffix);
    // The number of a kept copy's name: "<stem>-N" with N decimal digits
    // and no leading zero; the bare stem (a copy kept by older builds) is 0,
    // and so is a number of more digits than one holds (put there by hand
    // or by a run that counted past it): both are the oldest, the first to
    // be pruned. False for any other name. The same on every system, so a
    // folder moved between them keeps its copies' order.
    static bool copyNumber(const std::string& name, const std::string& stem, unsigned long long* number);

private:
    // A kept copy: its number and its path (each system lists its own).
    typedef std::vector<std::pair<unsigned long long, std::string>> Copies;
    // Hands place the names "<folder><stem>-N", N from one past the newest
    // of copies on, while it answers EEXIST (a name the listing did not
    // show may still be taken: the folder could not be listed, or a copy
    // was made since; nothing is ever replaced), for at most 1000 names
    // past the first: place's last answer, and on 0 the name made in kept
    // and added to copies. The same on every system; the move or copy that
    // place makes is the system's own.
    static int placeUnderNextNumber(const std::string& folder, const std::string& stem, Copies* copies,
                                    const std::function<int(const std::string&)>& place, std::string* kept);
};

}  // namespace wick
