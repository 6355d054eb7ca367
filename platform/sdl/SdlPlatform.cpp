#include "platform/sdl/SdlPlatform.h"

#include <filesystem>
#include <string>

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/DataFolderWriter.h"
#include "engine/Log.h"
#include "engine/PlatformInfo.h"
#include "engine/PointerPolling.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Gamepad.h"
#include "engine/Keyboard.h"
#include "engine/InputRecording.h"
#include "engine/World.h"
#include "platform/raster/FontLibrary.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlGamepad.h"

namespace platform::sdl {

using engine::PointerAction;
using engine::World;

namespace {
// A frame after a long sleep counts as this much game time at most, so
// nothing jumps when the loop wakes up.
constexpr double MAX_FRAME_DT = 0.1;
}  // namespace

SDL_Rect LetterboxArea(int w, int h) {
    if (w <= 0 || h <= 0) return {0, 0, 1, 1};
    int aw = w, ah = h;
    if (w * 16 > h * 9)
        aw = std::max(1, static_cast<int>(std::lround(h * 9.0 / 16.0)));
    else
        ah = std::max(1, static_cast<int>(std::lround(w * 16.0 / 9.0)));
    return {(w - aw) / 2, (h - ah) / 2, aw, ah};
}

SdlPlatform::SdlPlatform() = default;

SdlPlatform::~SdlPlatform() { Close(); }

namespace {
// Without a graphics device SDL's OpenGL renderer runs on Mesa's CPU
// rasteriser, which maps some 60 MB of code and is slower than our own
// rasteriser drawing into the window's surface. DYEWORKS_RENDERER=gpu or
// software decides.
enum class RendererChoice { Software, Gpu, GpuIfReal };
RendererChoice ChooseRenderer() {
    if (const char* choice = SDL_getenv("DYEWORKS_RENDERER"))
        return std::string(choice) == "software" ? RendererChoice::Software : RendererChoice::Gpu;
    std::error_code ec;
    for (const char* device : {"/dev/dri", "/dev/nvidia0", "/dev/dxg"})
        if (std::filesystem::exists(device, ec)) return RendererChoice::GpuIfReal;
    return RendererChoice::Software;
}

// A device without a 3D driver leaves OpenGL to Mesa's CPU rasterisers.
bool OnCpuRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    const std::string gl = name ? reinterpret_cast<const char*>(name) : "";
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl.find(cpu) != std::string::npos) return true;
    return false;
}
}  // namespace

bool SdlPlatform::Open(int width, int height) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as fingers only
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    videoInit_ = true;
    // With no display SDL falls back to drivers that draw nowhere; only a
    // driver asked for by name (SDL_VIDEODRIVER, as the benchmarks do) counts.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error_ = "no X11 or Wayland display, SDL found only its '" + driver + "' driver";
        Close();
        return false;
    }
    const RendererChoice choice = ChooseRenderer();
    // Our rasteriser draws straight into the window's own pixels on the
    // drivers known to have them; elsewhere SDL may only offer a stand-in
    // drawn through a renderer, and is left to choose.
    auto ownPixels = [&] {
        if (driver == "x11" || driver == "offscreen") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    };
    if (choice == RendererChoice::Software) ownPixels();
    // Hidden until it is known what draws into it.
    auto createWindow = [&] {
        window_ = SDL_CreateWindow("Dyeworks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
        if (window_) SDL_SetWindowMinimumSize(window_, 135, 240);
        return window_ != nullptr;
    };
    if (!createWindow()) {
        error_ = SDL_GetError();
        Close();
        return false;
    }
    if (choice != RendererChoice::Software)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ && choice == RendererChoice::GpuIfReal && OnCpuRasteriser(renderer_)) {
        engine::Log::Info("OpenGL runs on the CPU here: drawing with our own rasteriser instead");
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_ && choice != RendererChoice::Software) {
        // A window a GPU renderer was tried on may be set up for OpenGL, and
        // a window's surface doesn't mix with that: a new window.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        ownPixels();
        if (!createWindow()) {
            error_ = SDL_GetError();
            Close();
            return false;
        }
    }
    if (renderer_) {
        scene_ = std::make_unique<SceneRenderer>(renderer_);
    } else {
        surface_ = SDL_GetWindowSurface(window_);
        if (!surface_) {
            error_ = SDL_GetError();
            Close();
            return false;
        }
        scene_ = std::make_unique<SceneRenderer>(surface_);
    }
    SDL_ShowWindow(window_);
    engine::PlatformInfo::SetPlatformName("Linux");
    raster::FontLibrary::Get().Available();  // says once, up front, when texts can't be drawn
    audio_.Open();
    SdlGamepad::Open();  // without pads the game plays on as before
    UpdateArea();
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

void SdlPlatform::Close() {
    SdlGamepad::Close();
    audio_.Close();
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    surface_ = nullptr;
    window_ = nullptr;
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoInit_ = false;
}

void SdlPlatform::UpdateArea() {
    if (renderer_) {
        SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_);
    } else {
        // A resized window has a new surface.
        surface_ = SDL_GetWindowSurface(window_);
        if (scene_) scene_->SetTarget(surface_);
        outputW_ = surface_ ? surface_->w : 0;
        outputH_ = surface_ ? surface_->h : 0;
    }
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    area_ = LetterboxArea(outputW_, outputH_);
    engine::Screen::SetSize(area_.w, area_.h);
}

SDL_FPoint SdlPlatform::ToScreen(float wx, float wy) const {
    // Window coordinates can differ from drawable pixels on high-density screens.
    float sx = windowW_ > 0 ? float(outputW_) / windowW_ : 1, sy = windowH_ > 0 ? float(outputH_) / windowH_ : 1;
    float px = wx * sx - area_.x, py = wy * sy - area_.y;
    return {px, area_.h - py};
}

SDL_FPoint SdlPlatform::ToWindow(float sx, float sy) const {
    float px = sx + area_.x, py = area_.h - sy + area_.y;
    float kx = outputW_ > 0 ? float(windowW_) / outputW_ : 1, ky = outputH_ > 0 ? float(windowH_) / outputH_ : 1;
    return {px * kx, py * ky};
}

int SdlPlatform::FingerIndex(SDL_FingerID id, bool allocate) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!allocate) return -2;
    int index = 0;
    for (bool taken = true; taken; ++index) {
        taken = false;
        for (auto& [fid, i] : fingers_) taken = taken || i == index;
        if (!taken) break;
    }
    fingers_[id] = index;
    return index;
}

namespace {
engine::Key ToKey(SDL_Keycode k) {
    using engine::Key;
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
    switch (k) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;  // the phone's back button too
        case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return Key::Shift;
        default: return Key::Unknown;
    }
}
}  // namespace

void SdlPlatform::Handle(const SDL_Event& e) {
    hadEvent_ = true;
    if (SdlGamepad::Handle(e)) return;
    auto& pointers = World::Get().pointers();
    // Every pointer input goes both to the router and to the polled state.
    auto queue = [&](PointerAction action, int id, SDL_FPoint p) {
        pointers.Queue({action, id, {p.x, p.y}});
        engine::PointerPolling::QueuePointer({action, id, {p.x, p.y}});
    };
    auto pollButton = [&](const SDL_MouseButtonEvent& b, bool down) {
        if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_RIGHT) return;
        SDL_FPoint p = ToScreen(float(b.x), float(b.y));
        engine::PointerPolling::QueueMouseButton(engine::MouseButton::Right, down, {p.x, p.y});
    };
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        // A phone may end an app it sent to the background without a word:
        // the saves still on their way to the disk are written first.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_TERMINATING: engine::DataFolderWriter::Drain(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED) {
                UpdateArea();
                forceRedraw_ = true;
            }
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine::DataFolderWriter::Drain();
            break;
        case SDL_MOUSEBUTTONDOWN:
            pollButton(e.button, true);
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            queue(PointerAction::Press, -1, ToScreen(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Only pressed pointers move anything; hovering wakes nothing but
            // the polled mouse position.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (!mouseDown_) {
                SDL_FPoint p = ToScreen(float(e.motion.x), float(e.motion.y));
                engine::PointerPolling::QueueMouseMove({p.x, p.y});
                break;
            }
            queue(PointerAction::Move, -1, ToScreen(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            pollButton(e.button, false);
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            queue(PointerAction::Release, -1, ToScreen(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEWHEEL: {
            // A touchpad's two-finger swipe arrives here too, in fractions of a notch.
#if SDL_VERSION_ATLEAST(2, 0, 18)
            float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
#else
            float dx = float(e.wheel.x), dy = float(e.wheel.y);
#endif
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            int mx = e.wheel.mouseX, my = e.wheel.mouseY;
#else
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
#endif
            SDL_FPoint p = ToScreen(float(mx), float(my));
            pointers.QueueScroll({p.x, p.y}, {dx, dy});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int index = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (index < 0) break;
            SDL_FPoint p = ToScreen(e.tfinger.x * windowW_, e.tfinger.y * windowH_);
            PointerAction action = e.type == SDL_FINGERDOWN   ? PointerAction::Press
                                   : e.type == SDL_FINGERUP ? PointerAction::Release
                                                            : PointerAction::Move;
            queue(action, index, p);
            if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            engine::Keyboard::QueueKey(ToKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT: engine::Keyboard::QueueText(e.text.text); break;
        default: break;
    }
}

void SdlPlatform::Run(double seconds) {
    const std::uint64_t start = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (RunFrame())
        if (seconds > 0 && (SDL_GetPerformanceCounter() - start) / freq >= seconds) break;
}

bool SdlPlatform::Present() {
    if (renderer_) {
        SDL_RenderPresent(renderer_);
        return true;
    }
    if (!surface_ || !scene_) return false;
    // Only what changed goes to the screen: a pulsing button sends its own rect.
    const std::vector<SDL_Rect>& rects = scene_->damage();
    if (rects.empty()) return false;
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    rectsPresented_ += rects.size();
    for (const SDL_Rect& r : rects) pixelsPresented_ += static_cast<std::uint64_t>(r.w) * r.h;
    return true;
}

bool SdlPlatform::RunFrame() {
    if (!window_) return false;
    ++loopPasses_;
    hadEvent_ = false;
    SDL_Event e;
    // Nothing moves and nothing changed: sleep until an event (or a periodic check).
    const bool sleeps = idle_ && fixedStep_ <= 0;
    if (sleeps && SDL_WaitEventTimeout(&e, idleWakeMs_)) Handle(e);
    while (SDL_PollEvent(&e)) Handle(e);
    if (quit_) return false;

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    std::uint64_t now = SDL_GetPerformanceCounter();
    // A sleep we chose is game time that passed, not a stall to smooth over:
    // a routine waiting for it must wake on time.
    const double maxDt = sleeps ? MAX_FRAME_DT + idleWakeMs_ / 1000.0 : MAX_FRAME_DT;
    double dt = fixedStep_ > 0 ? fixedStep_ : std::min(maxDt, (now - lastCounter_) / freq);
    dt = engine::InputRecording::FrameDelta(dt);  // a recorder keeps it; a replay gives its own
    lastCounter_ = now;

    engine::Gamepad::BeginFrame(dt);
    World::Get().Tick(dt);
    if (!audio_.isOpen()) engine::AudioMixer::Get().AdvanceWithoutDevice(dt);
    if (!renderer_) {
        // A resized window has a new surface, whether or not its event came yet.
        SDL_Surface* now = SDL_GetWindowSurface(window_);
        if (now != surface_ || (now && (now->w != outputW_ || now->h != outputH_))) {
            UpdateArea();
            forceRedraw_ = true;
        }
        if (!surface_) {
            // Nothing to draw into (a minimised window, say): wait for events meanwhile.
            idle_ = true;
            return true;
        }
    }

    scene_->Build(area_);
    bool changed = forceRedraw_ || scene_->signature() != lastSignature_;
    // Only what needs the next frame keeps the loop at the frame rate (a
    // held stick repeats with no new event); a routine waiting on the clock,
    // such as the pause between two pulses of the Play button, lets it sleep
    // until then.
    const double frame = 1.0 / std::max(1, engine::Time::targetFrameRate());
    const double untilWork = engine::Gamepad::NeedsFrames() ? 0.0 : World::Get().SecondsUntilWork();
    bool busy = untilWork < frame;
    if (changed) {
        if (forceRedraw_) scene_->Invalidate();
        scene_->Render();
        if (Present()) ++framesPresented_;  // a GPU renderer waits for the vertical blank
        ++framesDrawn_;
        lastSignature_ = scene_->signature();
        forceRedraw_ = false;
    }
    // Keep to the target rate when nothing blocked (no vsync, a hidden
    // window, or a frame with nothing new to show). A plain sleep: waiting
    // on the event queue pumps every event source once more when it wakes,
    // a good part of what a pulsing menu costs; input that comes meanwhile
    // is read by the next pass, a frame later at most.
    double spent = (SDL_GetPerformanceCounter() - now) / freq;
    if (fixedStep_ <= 0 && spent < frame - 0.002 && (busy || changed)) {
        int ms = static_cast<int>((frame - spent) * 1000);
        if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
    }
    idle_ = !changed && !busy && !hadEvent_;
    idleWakeMs_ = static_cast<int>(std::clamp(std::floor(untilWork * 1000), 1.0, double(IDLE_WAKE_MS)));
    return true;
}

}  // namespace platform::sdl
