#include "platform/web/WebDataFolder.h"

#include <emscripten/emscripten.h>

#include <utility>

#include "engine/DataFolder.h"
#include "engine/Log.h"

namespace platform {
namespace {

struct State {
    std::function<void(const std::string&)> ready;
    bool loaded = false;
    bool syncing = false;
    bool again = false;
};
State& S() {
    static auto* s = new State();
    return *s;
}

// The JavaScript side: mount, then FS.syncfs either way. Errors come back as
// text so the game can say what happened.
EM_JS(void, MountAndLoad, (const char* mount), {
    var path = UTF8ToString(mount);
    try {
        FS.mkdir(path);
    } catch (e) {
        // already there
    }
    var loaded = function(err) {
        var text = err ? String(err) : "";
        var size = lengthBytesUTF8(text) + 1;
        var ptr = _malloc(size);
        stringToUTF8(text, ptr, size);
        Module["_dyeworks_web_data_loaded"](ptr);
        _free(ptr);
    };
    // A browser without IndexedDB (some private windows) still plays, unsaved.
    try {
        FS.mount(IDBFS, {}, path);
        FS.syncfs(true, loaded);
    } catch (e) {
        loaded(e || "IndexedDB is not available");
    }
    // A closing or hidden tab: the last chance to keep what was written.
    var flush = function() { Module["_dyeworks_web_data_sync"](); };
    window.addEventListener("pagehide", flush);
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") flush();
    });
});

EM_JS(void, StartSync, (), {
    FS.syncfs(false, function(err) {
        if (err) console.warn("dyeworks: the data folder could not be kept: " + err);
        Module["_dyeworks_web_data_synced"]();
    });
});

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void dyeworks_web_data_loaded(const char* error) {
    // A folder that could not be read is not written back either: what
    // IndexedDB holds may still be good, and this run's empty folder isn't.
    if (!error || !*error) {
        S().loaded = true;
        engine::DataFolder::SetWriteListener([](const std::string&) { WebDataFolder::RequestSync(); });
    }
    auto ready = std::move(S().ready);
    if (ready) ready(error ? error : "");
}
EMSCRIPTEN_KEEPALIVE void dyeworks_web_data_sync() { WebDataFolder::RequestSync(); }
EMSCRIPTEN_KEEPALIVE void dyeworks_web_data_synced() {
    State& s = S();
    s.syncing = false;
    if (s.again) {
        s.again = false;
        WebDataFolder::RequestSync();
    }
}
}

void WebDataFolder::Load(std::function<void(const std::string& error)> ready) {
    engine::DataFolder::SetOverride(MOUNT);
    S().ready = [ready = std::move(ready)](const std::string& error) {
        if (!error.empty()) engine::Log::Warning("Data folder: IndexedDB could not be read (" + error + ")");
        if (ready) ready(error);
    };
    MountAndLoad(MOUNT);
}

void WebDataFolder::RequestSync() {
    State& s = S();
    if (!s.loaded) return;
    if (s.syncing) {
        s.again = true;
        return;
    }
    s.syncing = true;
    StartSync();
}

bool WebDataFolder::syncing() { return S().syncing; }
bool WebDataFolder::loaded() { return S().loaded; }

}  // namespace platform
