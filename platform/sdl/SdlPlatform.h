#pragma once
// The window: a resizable portrait window that keeps the 9:16 layout and
// letterboxes other shapes, mouse and touch as engine pointer input, the
// audio device, and a frame loop that sleeps while nothing moves.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/sdl/AudioDevice.h"

namespace platform::sdl {

class SceneRenderer;

// The largest 9:16 area centred in a drawable of w x h pixels.
SDL_Rect LetterboxArea(int width, int height);

class SdlPlatform {
public:
    static constexpr int DEFAULT_WIDTH = 540;
    static constexpr int DEFAULT_HEIGHT = 960;
    // How long an idle loop sleeps between checks when no event comes.
    static constexpr int IDLE_WAKE_MS = 500;

    SdlPlatform();
    ~SdlPlatform();

    // Opens the window and the audio device; false (see error()) without a display.
    bool Open(int width = DEFAULT_WIDTH, int height = DEFAULT_HEIGHT);
    void Close();
    const std::string& error() const { return error_; }

    // Frames until the window is closed (or `seconds` of wall time pass, when > 0).
    void Run(double seconds = 0);
    // One pass of the loop; false once the window was closed.
    bool RunFrame();
    void RequestQuit() { quit_ = true; }
    // For benchmarks: every pass ticks exactly `seconds` of game time and
    // never waits, so an animation plays as at that rate, as fast as the
    // machine draws it. 0 (the default) is the real loop.
    void SetFixedStep(double seconds) { fixedStep_ = seconds; }

    // A GPU renderer, or null when our rasteriser draws into the window's surface.
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    // The window's surface our rasteriser draws into, when there's no GPU renderer.
    SDL_Surface* surface() const { return surface_; }
    // Shows what the last frame changed; false when that was nothing.
    bool Present();
    SceneRenderer* scene() const { return scene_.get(); }
    SDL_Rect area() const { return area_; }
    // An engine screen point (origin lower-left, y up) in window coordinates.
    SDL_FPoint ToWindow(float screenX, float screenY) const;

    // Counters for the benchmarks.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    // Frames that put anything on screen.
    std::uint64_t framesPresented() const { return framesPresented_; }
    std::uint64_t loopPasses() const { return loopPasses_; }
    // What the presented frames sent to the window, without a GPU: rects and their pixels.
    std::uint64_t rectsPresented() const { return rectsPresented_; }
    std::uint64_t pixelsPresented() const { return pixelsPresented_; }
    bool idle() const { return idle_; }

private:
    void Handle(const SDL_Event& e);
    void UpdateArea();
    SDL_FPoint ToScreen(float windowX, float windowY) const;  // window coords -> engine screen pixels
    int FingerIndex(SDL_FingerID id, bool allocate);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // owned by the window
    std::unique_ptr<SceneRenderer> scene_;
    AudioDevice audio_;
    std::string error_;
    bool videoInit_ = false;
    SDL_Rect area_{0, 0, 0, 0};
    int outputW_ = 0, outputH_ = 0, windowW_ = 0, windowH_ = 0;
    bool quit_ = false, idle_ = false, forceRedraw_ = true, hadEvent_ = false, mouseDown_ = false;
    int idleWakeMs_ = IDLE_WAKE_MS;  // how long an idle pass may sleep: until the next timed wait
    std::uint64_t lastSignature_ = 0, lastCounter_ = 0;
    std::uint64_t framesDrawn_ = 0, framesPresented_ = 0, loopPasses_ = 0;
    std::uint64_t rectsPresented_ = 0, pixelsPresented_ = 0;
    double fixedStep_ = 0;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace platform::sdl
