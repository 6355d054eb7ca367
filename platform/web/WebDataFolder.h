#pragma once
// The data folder in the browser: Emscripten's IndexedDB file system mounted
// at /dyeworks, read from IndexedDB once before the game starts, and written
// back whenever a file in it changed. The game's own file code (atomic
// writes, the lock, files moved aside) runs unchanged on top of it.
//
// IndexedDB is asynchronous, so loading takes a callback, and a write-back
// is asked for with RequestSync() and runs one at a time; a request that
// comes while one runs is carried out when it ends. The engine's data folder
// asks for one after every file it writes or moves aside, so a save is on
// its way to IndexedDB the moment it is written; the page also asks when it
// is hidden (pagehide, visibilitychange), the last moment a closing tab
// gives. IDBFS compares times and writes only what changed.
// Nothing is written back before the load has ended: a folder written back
// while still empty would wipe the player's saves.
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
    static bool loaded();
};

}  // namespace platform
