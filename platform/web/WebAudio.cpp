#include "platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <vector>

#include "engine/Audio.h"

namespace platform {
namespace {

// Interleaved stereo, as the mixer writes it; the page splits it into the
// node's two channels.
std::vector<float>& Buffer() {
    static auto* buffer = new std::vector<float>();
    return *buffer;
}

bool g_started = false;

// The context is made inside the gesture's own handler, the only place a
// browser lets it run; the listeners stay until it runs (a first tap on some
// browsers only makes a context that is still suspended).
EM_JS(void, ListenForFirstGesture, (int frames), {
    var events = ["mousedown", "pointerup", "touchend", "keydown", "click"];
    var start = function() {
        var ctx = Module["dyeworksAudio"];
        if (!ctx) {
            var Context = window.AudioContext || window.webkitAudioContext;
            if (!Context) return;
            ctx = new Context();
            Module["dyeworksAudio"] = ctx;
            var node = ctx.createScriptProcessor(frames, 0, 2);
            node.onaudioprocess = function(e) {
                var out = e.outputBuffer;
                var n = out.length;
                var base = Module["_dyeworks_web_audio_mix"](n) >> 2;
                var left = out.getChannelData(0), right = out.getChannelData(1);
                var heap = HEAPF32;
                for (var i = 0; i < n; ++i) {
                    left[i] = heap[base + 2 * i];
                    right[i] = heap[base + 2 * i + 1];
                }
            };
            node.connect(ctx.destination);
            Module["dyeworksAudioNode"] = node;  // a node nobody holds may be collected
            ctx.onstatechange = function() {
                Module["_dyeworks_web_audio_state"](ctx.state === "running" ? 1 : 0, ctx.sampleRate);
            };
            document.addEventListener("visibilitychange", function() {
                if (document.visibilityState === "hidden") ctx.suspend();
                else ctx.resume();
            });
        }
        if (ctx.state !== "running") ctx.resume();
        if (ctx.state === "running") {
            Module["_dyeworks_web_audio_state"](1, ctx.sampleRate);
            events.forEach(function(type) { document.removeEventListener(type, start, true); });
        }
    };
    events.forEach(function(type) { document.addEventListener(type, start, true); });
});

}  // namespace

extern "C" {
// Mixes `frames` frames and returns where they are.
EMSCRIPTEN_KEEPALIVE float* dyeworks_web_audio_mix(int frames) {
    std::vector<float>& buffer = Buffer();
    if (frames < 0) frames = 0;
    if (buffer.size() < static_cast<std::size_t>(frames) * 2) buffer.resize(static_cast<std::size_t>(frames) * 2);
    engine::AudioMixer::Get().Mix(buffer.data(), frames);
    return buffer.data();
}

// Only a running context pulls; while it is suspended the frames keep clip time.
EMSCRIPTEN_KEEPALIVE void dyeworks_web_audio_state(int running, int sampleRate) {
    auto& mixer = engine::AudioMixer::Get();
    if (running) {
        if (sampleRate > 0 && sampleRate != mixer.outputRate()) mixer.SetOutputRate(sampleRate);
        g_started = true;
    }
    mixer.SetDeviceAttached(running != 0);
}
}

void WebAudio::Open() {
    static bool listening = false;
    if (listening) return;
    listening = true;
    // Room for the largest pull before the first one, so no pull reallocates.
    Buffer().resize(2 * FRAMES_PER_PULL);
    ListenForFirstGesture(FRAMES_PER_PULL);
}

bool WebAudio::started() { return g_started; }

}  // namespace platform
