// Dyeworks in a browser page. Its own main rather than a branch of the
// command line's: the page has no arguments and no exit status, the game can
// only start once IndexedDB has handed back the data folder (a callback, after
// main has returned), and the browser, not a loop of ours, owns the frames.
// What it shares with the window is small and called as is: the shipped
// resources, the scenes, and the splash as the first one.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "platform/raster/FontLibrary.h"
#include "platform/raster/LibraryFonts.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebDataFolder.h"
#include "platform/web/WebPlatform.h"
#include "platform/web/WebScreen.h"
#include "app/GameCommands.h"
#include "board/GameBoardController.h"
#include "scenes/GameScreen.h"
#include "scenes/SplashScene.h"
#include "scenes/UiKit.h"
#include "services/ConnectivityManager.h"
#include "services/ServicesModel.h"

namespace game {
void RegisterShippedResources();
}

namespace {

// The folder the page's fonts are packed into (scripts/web.sh, Wasm.cmake).
constexpr const char* FONT_FOLDER = "/fonts";
// A file of the site that the service worker never keeps, so fetching it
// tells whether the server answers, not whether the page is cached.
constexpr const char* PING_PATH = "/ping.txt";

// A text the page gives, in memory the caller frees.
EM_JS(char*, PageText, (const char* what), {
    var key = UTF8ToString(what);
    var text = "";
    if (key === "origin") {
        text = (location.protocol === "http:" || location.protocol === "https:") ? location.origin : "";
    } else {
        text = new URLSearchParams(location.search).get(key) || "";
    }
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
});

std::string Page(const char* what) {
    char* text = PageText(what);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// One tab at a time plays: two would save over each other's games, as two
// processes on one data folder would (the folder's own lock cannot tell
// tabs apart here). The lock is held until the tab closes. A second tab
// waits for it, saying why after a moment, and starts once the first is
// gone; a reload starts at once, as the old page let go as it unloaded. A
// browser without Web Locks plays in every tab.
EM_JS(void, TakeTabLock, (), {
    var started = false;
    var start = function() {
        if (started) return;
        started = true;
        Module["_dyeworks_web_start"]();
    };
    if (!navigator.locks || !navigator.locks.request) {
        start();
        return;
    }
    var waiting = setTimeout(function() {
        if (!started && Module["onOtherTab"]) Module["onOtherTab"]();
    }, 1500);
    navigator.locks.request("dyeworks-data", function() {
        clearTimeout(waiting);
        if (Module["onTabFree"]) Module["onTabFree"]();
        start();
        return new Promise(function() {});
    });
});

// Tells the page the game is up, so it can take its loading note away.
EM_JS(void, TellPageStarted, (), {
    if (Module["onGameStarted"]) Module["onGameStarted"]();
});

platform::WebPlatform* g_platform = nullptr;
platform::WebScreen* g_screen = nullptr;

void StartGame(const std::string& folderError) {
    if (!folderError.empty())
        engine::Log::Warning("Saves will not be kept in this browser: " + folderError);
    // Another tab of the game may share the folder; the lock is this tab's
    // own, so it only clears temporary files a killed write left.
    if (std::string error; !engine::DataFolder::Lock(&error)) engine::Log::Warning(error);
    platform::raster::FontLibrary::Get().SetFontFolder(FONT_FOLDER);
    platform::raster::FontLibrary::Get().Available();  // says once, up front, when texts can't be drawn
    platform::WebAudio::Open();
    g_platform = new platform::WebPlatform("#canvas");
    g_screen = new platform::WebScreen(platform::raster::LibraryFonts(), "#canvas");
    // The screens are laid out for the canvas's size, known before the first one.
    g_platform->UpdateScreenSize();
    game::RegisterGameScenes();
    if (!engine::SceneManager::LoadScene("SplashScene")) {
        engine::Log::Error("The game could not start: no splash scene");
        return;
    }
    g_platform->Run([](bool force) { return g_screen->Draw(force); });
    TellPageStarted();
}

// Where something is, for taps from outside: the canvas's CSS pixels from its
// top-left corner, in `xy`; false when it is not on screen.
bool Locate(const engine::SceneObject* object, float* xy) {
    if (!g_platform || !object || !object->activeInHierarchy() || !xy) return false;
    const engine::Vector2 at = object->position().xy();
    xy[0] = g_platform->ToCssX(at.x);
    xy[1] = g_platform->ToCssY(at.y);
    return true;
}

}  // namespace

extern "C" {
// The page's tests and bench tap the game where it really is (the layout
// follows the screen's shape), asking for a button by its name or a cell of
// the board by its column and row, from 1.
EMSCRIPTEN_KEEPALIVE int dyeworks_web_locate_button(const char* name, float* xy) {
    return name && Locate(game::uikit::FindButton(name), xy) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int dyeworks_web_locate_cell(int column, int row, float* xy) {
    if (!g_platform || !game::LoadedGameScreen().scene.board) return 0;
    auto* cell = game::LoadedGameScreen().scene.board->GetCardElementFromPosition(float(column), float(row));
    return cell && Locate(cell->gameObject(), xy) ? 1 : 0;
}
// The game's state as the headless build's `dump` writes it, one line of
// JSON, in memory the caller frees.
EMSCRIPTEN_KEEPALIVE char* dyeworks_web_state() {
    const std::string text = g_platform ? app::DumpState(game::LoadedGameScreen()) : "null";
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}
EMSCRIPTEN_KEEPALIVE void dyeworks_web_start() { platform::WebDataFolder::Load(StartGame); }
// For the page's checks and bench: what the loop has done so far.
EMSCRIPTEN_KEEPALIVE double dyeworks_web_ticks() { return g_platform ? double(g_platform->ticks()) : 0; }
EMSCRIPTEN_KEEPALIVE double dyeworks_web_frames_drawn() {
    return g_platform ? double(g_platform->framesDrawn()) : 0;
}
}

int main() {
    game::RegisterShippedResources();
    // ?seed=N gives the same game every time, for the page's scripted checks.
    std::uint64_t seed = 0;
    if (std::string text = Page("seed"); !text.empty()) {
        seed = std::strtoull(text.c_str(), nullptr, 10);
    } else {
        std::random_device device;
        seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
    engine::Random::InitState(seed);
    // The services and the connection check are on the page's own server,
    // so no request of the game is cross-origin.
    if (std::string origin = Page("origin"); !origin.empty()) {
        game::ServicesModel::SetServiceBaseUrl(origin);
        game::ConnectivityManager::SetPingUrl(origin + PING_PATH);
    }
    TakeTabLock();
    return 0;
}
