#pragma once
// The browser platform (in progress): the frame loop on the browser's
// animation frames, pointer, touch and key events of the page's canvas
// mapped to our input, and the data folder kept in IndexedDB (WebDataFolder).
// Not here yet: drawing into the canvas, WebAudio. Built by the wasm
// "browser" configuration only; nothing of it has run in a browser so far.
#include <functional>
#include <string>

namespace platform {

class WebPlatform {
public:
    // `canvas` is the CSS selector of the page's canvas, "#canvas" by default.
    explicit WebPlatform(std::string canvas = "#canvas");
    ~WebPlatform();

    // Listens to the canvas and starts ticking the world once a frame; this
    // returns at once (the browser owns the loop). `onFrame` runs after each
    // tick, where drawing will go.
    void Run(std::function<void()> onFrame = {});
    void Stop();

    // The canvas's size in device pixels becomes the screen's; the page calls
    // this through the resize listener, and Run once at the start.
    void UpdateScreenSize();

    // For the event handlers: a point in the canvas's CSS pixels to screen pixels.
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    const std::string& canvas() const { return canvas_; }
    bool mouseDown = false;

private:
    static void Frame(void* self);

    std::string canvas_;
    std::function<void()> onFrame_;
    double lastFrameMs_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    bool running_ = false;
};

}  // namespace platform
