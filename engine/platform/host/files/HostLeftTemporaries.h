#pragma once

#include <string>
#include <vector>

namespace wick {

// The temporaries the atomic writers make beside a file: their names, the
// lock each holds while its writer lives, and the ones left behind. One a
// writer killed before it finished left is removed by the next writer;
// one the folder will not let go (append-only) is remembered, and no new
// one is made for its file while it is there, so there is one at most
// whatever the number of writes.
class HostLeftTemporaries {
public:
    // Makes a new temporary of the file in the folder ("<file>.tmp-" and
    // random letters, O_EXCL, links never followed, 0600) and locks it: its
    // descriptor and *temp its name, or -1 with *error.
    static int makeLocked(int folder, const std::string& file, std::string* temp, int* error);
    // Removes the temporaries of the file no writer holds any more (each
    // opened for writing, as a lock on NFS needs). One still locked is a
    // writer's at work and stays. The folder is listed the first time a
    // process writes into it (or again when asked: a write that found the
    // disk full), and each file's temporaries found then are removed at
    // its first write: the writes after cost no listing.
    static void removeLeft(int folder, const std::string& file, bool again = false);
    // Removes a temporary of this writer's by its name: "" when it is gone,
    // else the clause the write's failure ends with (it is remembered).
    static std::string remove(int folder, const std::string& name, const std::string& file);
    // Why no temporary may be made for the file in the folder: one an
    // earlier write could not remove is still there ("" when none is);
    // *error gets the reason it could not be removed.
    static std::string problem(int folder, const std::string& file, int* error);
    // The temporaries of the file the folder's listing found and no write
    // took yet (listing it the first time, or again); false when none.
    static bool leftInFolder(int folder, const std::string& file, bool again, std::vector<std::string>* names);
    // The name in the folder still leads to the open file.
    static bool namesOpenFile(int folder, const std::string& name, int fd);
    // True when name is one of the temporaries made for a file of the name
    // file (in the same folder).
    static bool isTemporaryName(const std::string& name, const std::string& file);
};

}  // namespace wick
