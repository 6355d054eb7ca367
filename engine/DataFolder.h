#pragma once
// The persistent data folder: where the saved game and the preferences live.
// $XDG_DATA_HOME/dyeworks (or ~/.local/share/dyeworks) unless overridden
// by --data-dir. Everything read from it is treated as hostile: only regular
// files are opened, sizes are bounded before reading, and a file the game
// cannot use is moved aside rather than written over.
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

class DataFolder {
public:
    enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Unreadable };

    // The folder, created on first use.
    static std::string Path();
    static void SetOverride(std::string dir);
    static void ClearOverride();
    // Writes `bytes` to `path` so the file is always either the old or the new
    // complete content: a temporary file of this process's own, flushed, then
    // renamed over `path`, and the folder flushed so the rename survives a
    // power cut. A failed write removes its temporary file and leaves `path`
    // as it was. A write that landed but whose folder could not be flushed
    // logs a warning, or puts it in `warning` when given: the log is the main
    // thread's, and DataFolderWriter's thread writes through here too.
    static bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                                    std::string* warning = nullptr);
    // The reads, Exists and MoveAside first wait for a write of the same
    // file still pending on DataFolderWriter's thread, so they see the
    // newest save and never move a file aside under a write.
    //
    // Reads a regular file whole (bounded by a generous limit); false when it
    // is missing, not a regular file, too large or cannot be read.
    static bool ReadFile(const std::string& path, std::string& out);
    // Opens only regular files, without blocking (a FIFO or device is
    // NotRegular), refuses a file larger than `maxBytes` before reading it,
    // then reads it whole, still stopping at maxBytes + 1 in case it grew.
    // `out` is cleared unless the result is Ok.
    static ReadStatus ReadFileLimited(const std::string& path, std::string& out, std::size_t maxBytes,
                                      std::string* error = nullptr);
    // Renames `path` to `path + "." + tag + "-" + <UTC time, like 20261224T085500Z>`,
    // with a counter added when that name is taken, so the player's bytes are
    // kept. `tag` is "unreadable" or "invalid". Returns the new path, "" on failure.
    static std::string MoveAside(const std::string& path, const std::string& tag);
    // Takes an exclusive lock on the folder (a lock file in Path()), held for
    // the life of the process. False, with the reason in `error`, when another
    // process holds it. Once held, temporary files left by a killed writer
    // are removed, since no other process can be writing them.
    static bool Lock(std::string* error = nullptr);
    // Tests simulate a crash between the write and the rename with this: when
    // it returns true, WriteFileAtomically stops there and reports a failure.
    static void SetFailBeforeRenameForTests(bool fail);
    static bool Exists(const std::string& path);
    // Called with the path after every successful WriteFileAtomically and
    // MoveAside, on the thread that wrote: the caller's, or DataFolderWriter's
    // thread for the writes handed to it (the browser's build has no such
    // thread). Set it before the first write. The browser keeps the folder in memory and copies it to
    // IndexedDB on request, so it listens here to copy after each change;
    // an empty function stops listening.
    static void SetWriteListener(std::function<void(const std::string& path)> listener);
};

using ReadStatus = DataFolder::ReadStatus;

}  // namespace engine
