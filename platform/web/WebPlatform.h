#pragma once
// The browser platform: the frame loop on the browser's animation frames,
// pointer, touch, wheel and key events of the page's canvas mapped to our
// input, and the canvas sized to the window in device pixels. Like the
// window, it ticks the world only while something moves or is due: an idle
// page skips animation frames until an event comes or a timed wait ends,
// and the skipped time reaches the game clock whole.
// Built by the wasm "browser" configuration only.
#include <functional>
#include <string>

namespace platform {

class WebPlatform {
public:
    // How long an idle page goes without a tick when no event comes.
    static constexpr double IDLE_WAKE_SECONDS = 0.5;

    // `canvas` is the CSS selector of the page's canvas, "#canvas" by default.
    explicit WebPlatform(std::string canvas = "#canvas");
    ~WebPlatform();

    // Listens to the canvas and starts ticking the world on animation
    // frames; this returns at once (the browser owns the loop). `draw` runs
    // after each tick and says whether it put anything new on the canvas;
    // `force` asks for the whole picture (the canvas was resized or cleared).
    void Run(std::function<bool(bool force)> draw);
    void Stop();

    // The canvas's size in device pixels becomes the screen's; the resize
    // listener calls this, and Run once at the start.
    void UpdateScreenSize();

    // For the event handlers: a point in the canvas's CSS pixels, y down, to
    // screen pixels, y up.
    float ToScreenX(double cssX) const { return static_cast<float>(cssX) * scaleX_; }
    float ToScreenY(double cssY) const { return static_cast<float>(height_) - static_cast<float>(cssY) * scaleY_; }
    // And back: screen pixels to the canvas's CSS pixels from its top-left corner.
    float ToCssX(float screenX) const { return screenX / scaleX_; }
    float ToCssY(float screenY) const { return (static_cast<float>(height_) - screenY) / scaleY_; }
    const std::string& canvas() const { return canvas_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Set by the handlers: an event came since the last tick.
    void NoteEvent() { hadEvent_ = true; }
    bool mouseDown = false;

    // Counters for the page's bench and checks.
    unsigned long long ticks() const { return ticks_; }
    unsigned long long framesDrawn() const { return framesDrawn_; }

private:
    static void Frame(void* self);

    std::string canvas_;
    std::function<bool(bool)> draw_;
    double lastTickMs_ = 0;
    double wakeAtMs_ = 0;  // an idle page's next tick at the latest
    float scaleX_ = 1, scaleY_ = 1;
    int width_ = 1, height_ = 1;
    bool running_ = false, idle_ = false, hadEvent_ = false, forceRedraw_ = true;
    unsigned long long ticks_ = 0, framesDrawn_ = 0;
};

}  // namespace platform
