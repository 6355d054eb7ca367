#pragma once
// The data folder in the browser: Emscripten's IndexedDB file system mounted
// at /dyeworks, read from IndexedDB once before the game starts, and written
// back whenever a file in it changed. The game's own file code (atomic
// writes, the lock, files moved aside) runs unchanged on top of it.
//
// Design, not yet tried in a browser: IndexedDB is asynchronous, so loading
// takes a callback, and a write-back is asked for with RequestSync() and runs
// between frames, one at a time; a request that comes while one runs is
// carried out when it ends. The page also asks for one when it is hidden
// (pagehide, visibilitychange), the last moment a closing tab gives.
// Until the data folder tells of its writes, Sync() is called by the
// platform after every frame in which a file of the folder may have been
// written; IDBFS compares times and writes only what changed.
#include <functional>
#include <string>

namespace platform {

class WebDataFolder {
public:
    static constexpr const char* MOUNT = "/dyeworks";

    // Mounts the folder, loads it from IndexedDB and calls `ready` (with ""
    // or why it failed: the game then runs with a folder that is not kept).
    // The engine's data folder is pointed at it.
    static void Load(std::function<void(const std::string& error)> ready);
    // Writes the folder back to IndexedDB soon.
    static void RequestSync();
    static bool syncing();
};

}  // namespace platform
