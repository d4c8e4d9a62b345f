#pragma once

#include <cstddef>
#include <string>

namespace wick {

// Writing whole files so that a crash, a kill or another writer never
// leaves one half written. Every call fails quietly (false with errno) and
// never writes through a link or into anything but a regular file.
class HostFileWriter {
public:
    // Replaces the file at path so that a crash or kill at any moment leaves
    // either the old or the new contents whole: the data goes to a
    // temporary file of its own beside it ("<name>.tmp-XXXXXX", see
    // createTemporary), is flushed to the disk, then takes the path's place
    // and the folder is flushed too (in a folder this user may write but
    // not read, which cannot be opened to be flushed, the file is flushed
    // once more instead: on a journalling file system that commits the
    // rename with it). False when any step fails, with the reason in errno
    // (and in failureReason); the file at the path is then as it was, save
    // in two cases: when only the last step, flushing the folder, failed
    // (the new file is in place but may not outlive a power loss), and when
    // something other than a regular file was in the way and could not be
    // put back (below: the new file is then at the path and the thing in the
    // way has the temporary's name).
    //
    // A temporary that cannot be removed after a failed write (a folder
    // where files can be made but not removed: append-only) stays, and the
    // failure says so (", and its temporary ... could not be removed
    // (...)"); from then on no new temporary is made for that file while
    // that one is there: the writes fail at once, saying why, rather than
    // leaving one more temporary each. A temporary left by an earlier
    // process that cannot be removed counts the same, so there is one at
    // most whatever the number of starts.
    //
    // Only a regular file or nothing is ever replaced, also against another
    // process changing the folder meanwhile: the temporary is exchanged
    // with what the path names (renameat2 RENAME_EXCHANGE, atomic), what
    // came out is looked at, and anything but a regular file (a folder, a
    // device, a FIFO, a socket, a symbolic link) is exchanged straight back
    // and the write fails (EISDIR for a folder, EPERM for the others). For
    // that instant the path names the new file, but nothing in the way is
    // ever removed or written through.
    //
    // No rename can depend on what its target is, so two corners stay open,
    // and the write fails in both, saying in failureReason what is where.
    // Another writer may write the path in the instant between the exchange
    // and the put-back: the put-back then takes that writer's file off the
    // path, sees it is not its own and exchanges it straight back, so what
    // that writer was told it wrote stays at the path, while the thing that
    // was in the way keeps the temporary's name ("..., and another process
    // wrote the path meanwhile: its file is left at the path, and the FIFO
    // is named \"<name>.tmp-XXXXXX\""). And the put-back itself may fail
    // (an I/O error): the new file is then at the path, not the file that
    // was there before, and the thing in the way keeps the temporary's name
    // (", and it could not be put back (...): the new file is at the path,
    // and the folder is named ...").
    // The writers never remove anything but a regular file, so either stays
    // there until someone moves it. Where the path names nothing, the
    // temporary is renamed there only while it still does
    // (RENAME_NOREPLACE). A file system that offers neither (EINVAL) gets a
    // look right before a plain rename: there, and only there, something
    // put at the path between the look and the rename is replaced.
    //
    // A path that is one of the engine's own files of the data folder
    // (HostOutputCheck::enginePartProblem: its saved data, its lock, a
    // temporary or a kept copy of them) is refused (EPERM, the reason in
    // failureReason) unless an EngineWrite is alive on the thread.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);

    // While one lives, the writes of its thread may write the engine's own
    // files (the store's saves).
    class EngineWrite {
    public:
        EngineWrite();
        ~EngineWrite();
        EngineWrite(const EngineWrite&) = delete;
        EngineWrite& operator=(const EngineWrite&) = delete;
    };

    // A temporary file being written, for writers that stream their data
    // (an image encoder).
    struct Temporary {
        // Open for writing, fresh and empty; -1 when none is open.
        int fd = -1;
        // The folder both names are in.
        int folder = -1;
        // It could be opened for reading: listed and flushed.
        bool folderReadable = true;
        // The temporary's name and the file's name in that folder.
        std::string name;
        std::string target;
    };
    // A new file is made 0600 (only this user's); one that replaces a file
    // takes that file's permission bits.
    //
    // The halves of writeFileAtomically. createTemporary makes a temporary
    // for the path: a new file (O_EXCL, links never followed) under a name
    // no other writer uses, "<name>.tmp-" and six random letters or digits,
    // in the path's folder, and holds a lock on it while it lives. It first
    // removes the temporaries of the same name that writers killed before
    // they finished left behind, as the folder's listing showed them the
    // first time this process wrote into it (HostLeftTemporaries: listed
    // once per process and folder, and again when the disk is full; in a
    // folder it can list, each opened for writing, as a lock on NFS needs,
    // so one this user may not write stays): a temporary still locked
    // belongs to a writer at work and stays, so two writers of
    // one path (two games on one data folder) never share or remove each
    // other's. False with errno when the folder cannot be opened, nothing
    // can be made in it, or a temporary of the file that a writer of this
    // process could not remove is still there (see writeFileAtomically).
    // replaceWithTemporary flushes it, puts it in the path's place as
    // writeFileAtomically does and closes it; on any failure the temporary
    // is removed and errno says why. abandonTemporary closes and removes it
    // instead, keeping errno.
    static bool createTemporary(const std::string& path, Temporary* temporary);
    static bool replaceWithTemporary(Temporary* temporary);
    static void abandonTemporary(Temporary* temporary);
    // The mark between a file's name and the random part of its
    // temporary's name, and how many bytes a temporary's name adds to the
    // file's: a name is only writable when it is still one name of the file
    // system (NAME_MAX) with these added, and a path when it is still within
    // PATH_MAX.
    static constexpr char kTemporaryMark[] = ".tmp-";
    static constexpr size_t kTemporaryRandomLength = 6;
    static constexpr size_t kTemporaryExtraLength = sizeof(kTemporaryMark) - 1 + kTemporaryRandomLength;
    // True when name is one of the temporaries the writers make for a file
    // of the name file (in the same folder).
    static bool isTemporaryName(const std::string& name, const std::string& file);

    // Why the last write of the calling thread failed with this error
    // number, as one clause: what was in the file's place ("it is a FIFO,
    // not a regular file"), a folder that could not be flushed, else the
    // system's words for the error. It names no path: the caller's line
    // does.
    static std::string failureReason(int error);
    // The clause a path is refused with when it names something other than
    // a regular file, by its st_mode: "it is a FIFO, not a regular file".
    static std::string notRegularFileReason(unsigned int mode);
    // Writes all of the bytes to an open file, again after a signal cut a
    // write short: 0, else the error. A write that takes nothing and says
    // no error is ENOSPC, as the device will take no more (asking again
    // would never end).
    static int writeAll(int fd, const void* data, size_t size);
};

}  // namespace wick
