#include "platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/Audio.h"
#include "engine/Keyboard.h"
#include "engine/PlatformInfo.h"
#include "engine/Pointer.h"
#include "engine/PointerPolling.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "platform/web/WebTextInput.h"

namespace platform {
namespace {

using engine::Key;
using engine::PointerAction;
using engine::World;

// A tab in the background gets no frames; coming back, one long step would
// play every timer at once, so a frame counts for a tenth of a second at most.
constexpr double MAX_FRAME_SECONDS = 0.1;
// Animation frames come a little early or late; one this much early still counts.
constexpr double FRAME_SLACK_MS = 2.0;

WebPlatform* Self(void* user) { return static_cast<WebPlatform*>(user); }

engine::Vector2 ToScreen(const WebPlatform& p, double cssX, double cssY) {
    return {p.ToScreenX(cssX), p.ToScreenY(cssY)};
}

// Every pointer input goes both to the router and to the polled state.
void QueuePointer(PointerAction action, int id, engine::Vector2 at) {
    World::Get().pointers().Queue({action, id, at});
    engine::PointerPolling::QueuePointer({action, id, at});
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    WebPlatform& p = *Self(user);
    p.NoteEvent();
    engine::Vector2 at = ToScreen(p, e->targetX, e->targetY);
    if (e->button == 2 && (type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP)) {
        engine::PointerPolling::QueueMouseButton(engine::MouseButton::Right, type == EMSCRIPTEN_EVENT_MOUSEDOWN, at);
        return EM_TRUE;
    }
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0) return EM_FALSE;
            p.mouseDown = true;
            QueuePointer(PointerAction::Press, -1, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            // Only a pressed mouse moves anything; hovering feeds the polled state.
            if (p.mouseDown)
                QueuePointer(PointerAction::Move, -1, at);
            else
                engine::PointerPolling::QueueMouseMove(at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0 || !p.mouseDown) return EM_FALSE;
            p.mouseDown = false;
            QueuePointer(PointerAction::Release, -1, at);
            return EM_TRUE;
        default: return EM_FALSE;
    }
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* user) {
    WebPlatform& p = *Self(user);
    p.NoteEvent();
    // A notch is about 100 pixels in pixel mode, one line in line mode; the
    // browser's y grows downwards, ours away from the player.
    double unit = e->deltaMode == DOM_DELTA_PIXEL ? 100 : e->deltaMode == DOM_DELTA_LINE ? 3 : 1;
    World::Get().pointers().QueueScroll(ToScreen(p, e->mouse.targetX, e->mouse.targetY),
                                        {static_cast<float>(e->deltaX / unit), static_cast<float>(-e->deltaY / unit)});
    return EM_TRUE;
}

// Fingers keep the browser's identifier as their pointer id: it is stable
// while the finger is down, and never -1, the mouse's.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    WebPlatform& p = *Self(user);
    p.NoteEvent();
    PointerAction action = type == EMSCRIPTEN_EVENT_TOUCHSTART ? PointerAction::Press
                           : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerAction::Move
                                                                : PointerAction::Release;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        QueuePointer(action, static_cast<int>(t.identifier & 0x7fffffff), ToScreen(p, t.targetX, t.targetY));
    }
    return EM_TRUE;  // no emulated mouse events, no page scroll or zoom over the canvas
}

Key ToKey(const char* code) {
    struct Named {
        const char* code;
        Key key;
    };
    static const Named named[] = {
        {"Escape", Key::Escape}, {"Enter", Key::Enter}, {"NumpadEnter", Key::Enter}, {"Space", Key::Space},
        {"Backspace", Key::Backspace}, {"Tab", Key::Tab}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
        {"ArrowUp", Key::Up}, {"ArrowDown", Key::Down}, {"ShiftLeft", Key::Shift}, {"ShiftRight", Key::Shift},
    };
    for (const Named& n : named)
        if (std::strcmp(code, n.code) == 0) return n.key;
    // "KeyA".."KeyZ" and "Digit0".."Digit9": the key's place, whatever the layout prints on it.
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4])
        return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6])
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (code[5] - '0'));
    return Key::Unknown;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    Self(user)->NoteEvent();
    Key key = ToKey(e->code);
    bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // Typing into the page's field: it turns the keys into text and
    // backspaces itself; only the keys that end an edit or move on come here.
    if (WebTextInput::typing()) {
        if (key != Key::Enter && key != Key::Escape && key != Key::Tab) return EM_FALSE;
        if (!(down && e->repeat)) engine::Keyboard::QueueKey(key, down);
        return key == Key::Tab;
    }
    if (key != Key::Unknown && !(down && e->repeat)) engine::Keyboard::QueueKey(key, down);
    // Printable text for a text field: one character, no shortcut held.
    if (down && !e->ctrlKey && !e->metaKey && !e->altKey && std::strlen(e->key) > 0 && std::strlen(e->key) <= 4 &&
        static_cast<unsigned char>(e->key[0]) >= 0x20 && std::strcmp(e->key, "Dead") != 0)
        engine::Keyboard::QueueText(e->key);
    // Tab and the arrows would move the page's focus or scroll it.
    return key == Key::Tab || key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down ||
           key == Key::Space;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    Self(user)->UpdateScreenSize();
    return EM_FALSE;
}

// A phone or tablet: its main pointer is a finger.
EM_JS(int, HasCoarsePointer, (), {
    return (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) ? 1 : 0;
});

// Links open in a new tab, without a handle back to the game's page.
EM_JS(void, OpenInNewTab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

}  // namespace

WebPlatform::WebPlatform(std::string canvas) : canvas_(std::move(canvas)) {
    engine::PlatformInfo::SetPlatformName("WebGLPlayer");
    engine::PlatformInfo::SetIsPhone(HasCoarsePointer() != 0);
    engine::PlatformInfo::SetUrlOpener([](const std::string& url) { OpenInNewTab(url.c_str()); });
}

WebPlatform::~WebPlatform() { Stop(); }

void WebPlatform::UpdateScreenSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
    double ratio = emscripten_get_device_pixel_ratio();
    // Whole device pixels, so the picture is drawn at the screen's own density.
    int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    scaleX_ = cssW > 0 ? static_cast<float>(w / cssW) : 1;
    scaleY_ = cssH > 0 ? static_cast<float>(h / cssH) : 1;
    if (w == width_ && h == height_) return;
    emscripten_set_canvas_element_size(canvas_.c_str(), w, h);  // clears the canvas
    width_ = w;
    height_ = h;
    engine::Screen::SetSize(w, h);
    forceRedraw_ = true;
    hadEvent_ = true;
}

namespace {
// Sets every handler the platform listens with, or with null takes them all off.
void Listen(WebPlatform* p) {
    static std::string listened;  // the canvas the handlers were set on
    if (p) listened = p->canvas();
    const char* c = listened.c_str();
    auto on = [p](auto handler) { return p ? handler : nullptr; };
    emscripten_set_mousedown_callback(c, p, EM_TRUE, on(OnMouse));
    // Moves and releases outside the canvas still end a drag begun on it.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, EM_TRUE, on(OnMouse));
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, EM_TRUE, on(OnMouse));
    emscripten_set_wheel_callback(c, p, EM_TRUE, on(OnWheel));
    emscripten_set_touchstart_callback(c, p, EM_TRUE, on(OnTouch));
    emscripten_set_touchmove_callback(c, p, EM_TRUE, on(OnTouch));
    emscripten_set_touchend_callback(c, p, EM_TRUE, on(OnTouch));
    emscripten_set_touchcancel_callback(c, p, EM_TRUE, on(OnTouch));
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, EM_TRUE, on(OnKey));
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, EM_TRUE, on(OnKey));
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, p, EM_FALSE, on(OnResize));
}
}  // namespace

void WebPlatform::Run(std::function<bool(bool force)> draw) {
    draw_ = std::move(draw);
    Listen(this);
    WebTextInput::Open();
    UpdateScreenSize();
    lastTickMs_ = emscripten_get_now();
    running_ = true;
    // 0 frames a second: the browser's animation frames, paused in a hidden tab.
    emscripten_set_main_loop_arg(Frame, this, 0, EM_FALSE);
}

void WebPlatform::Stop() {
    if (!running_) return;
    running_ = false;
    emscripten_cancel_main_loop();
    Listen(nullptr);
}

void WebPlatform::Frame(void* self) {
    WebPlatform& p = *Self(self);
    const double now = emscripten_get_now();
    // A resize that came without its event (a phone turned, a bar hidden).
    p.UpdateScreenSize();
    // The game asks for 60 frames a second; a 120 Hz screen's extra
    // animation frames are skipped rather than doubling the work.
    const double frameMs = 1000.0 / std::max(1, engine::Time::targetFrameRate());
    if (now - p.lastTickMs_ < frameMs - FRAME_SLACK_MS) return;
    const bool slept = p.idle_;
    if (slept && !p.hadEvent_ && now < p.wakeAtMs_) return;
    const bool eventful = p.hadEvent_;
    p.hadEvent_ = false;
    // A sleep we chose is game time that passed, not a stall to smooth over.
    const double maxDt = slept ? MAX_FRAME_SECONDS + IDLE_WAKE_SECONDS : MAX_FRAME_SECONDS;
    const double dt = std::clamp((now - p.lastTickMs_) / 1000.0, 0.0, maxDt);
    p.lastTickMs_ = now;
    World::Get().Tick(dt);
    ++p.ticks_;
    // A field is focused by a tap or a key, and now and then by the game itself.
    if (eventful || p.ticks_ % 15 == 0) WebTextInput::Follow();
    // Until the first tap starts the sound, clip time follows the frames.
    engine::AudioMixer::Get().AdvanceWithoutDevice(dt);
    const bool force = p.forceRedraw_;
    p.forceRedraw_ = false;
    const bool changed = p.draw_ && p.draw_(force);
    if (changed) ++p.framesDrawn_;
    const double untilWork = World::Get().SecondsUntilWork();
    const bool busy = untilWork < frameMs / 1000.0;
    p.idle_ = !changed && !busy && !p.hadEvent_;
    p.wakeAtMs_ = now + 1000.0 * std::clamp(untilWork, 0.0, IDLE_WAKE_SECONDS);
}

}  // namespace platform
