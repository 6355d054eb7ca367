#include "audio/CardSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <thread>

#include "engine/Statics.h"

namespace game {
namespace {

constexpr float TAU = 2 * std::numbers::pi_v<float>;

// A few milliseconds of fade at both ends, so no effect starts or stops with a click.
float Edges(float t, float length, float attack = 0.004f, float release = 0.012f) {
    return std::clamp(std::min(t / attack, (length - t) / release), 0.0f, 1.0f);
}

float Decay(float t, float rate) { return std::exp(-rate * t); }

// Bell-like: a fundamental with two quieter, faster-fading partials.
float Bell(float t, float f, float rate) {
    return std::sin(TAU * f * t) * Decay(t, rate) + 0.35f * std::sin(TAU * 2.01f * f * t) * Decay(t, rate * 1.8f) +
           0.12f * std::sin(TAU * 3.02f * f * t) * Decay(t, rate * 2.6f);
}

// Deterministic white noise in -1..1 from the sample index.
float Noise(float t) {
    auto i = static_cast<std::uint32_t>(t * CardSounds::SAMPLE_RATE);
    i = (i ^ 61u) ^ (i >> 16);
    i *= 9u;
    i ^= i >> 4;
    i *= 0x27d4eb2du;
    i ^= i >> 15;
    return static_cast<float>(i & 0xffffff) / 0x7fffff - 1.0f;
}

// A sine whose frequency glides from f0 to f1 over `length`: the phase is the
// integral of the frequency, so the glide has no steps.
float Glide(float t, float f0, float f1, float length) {
    float k = (f1 - f0) / length;
    return std::sin(TAU * (f0 * t + 0.5f * k * t * t));
}

struct Recipe {
    const char* name;
    float seconds;
    float (*fn)(float t);
};

// Fill sounds: a card arriving. Plain is a soft pop; the special cards are
// lower or brighter so each announces itself.
float StandardFill(float t) { return 0.55f * Glide(t, 720, 520, 0.12f) * Decay(t, 30) * Edges(t, 0.12f); }
float ObstacleFill(float t) {
    // A wooden knock: a low tone and a short breath of noise.
    return (0.5f * std::sin(TAU * 300 * t) * Decay(t, 35) + 0.18f * Noise(t) * Decay(t, 90)) * Edges(t, 0.14f);
}
float StripeFill(float t) {
    // Two quick rising notes, like a zip.
    float note = t < 0.07f ? std::sin(TAU * 660 * t) : std::sin(TAU * 990 * t);
    float local = t < 0.07f ? t : t - 0.07f;
    return 0.4f * note * Decay(local, 28) * Edges(local, 0.07f, 0.003f, 0.006f) * Edges(t, 0.17f);
}
float HeavyFill(float t) {
    // A deep thud with a touch of its octave.
    float tone = std::sin(TAU * 110 * t) + 0.4f * std::sin(TAU * 220 * t) * Decay(t, 25);
    return 0.6f * tone * Decay(t, 14) * Edges(t, 0.26f, 0.003f, 0.03f);
}
float BombFill(float t) {
    // A short fizz then a low boom.
    float fizz = 0.2f * Noise(t) * Decay(t, 18) * (t < 0.12f ? 1.0f : 0.0f);
    float boom = t > 0.06f ? 0.6f * Glide(t - 0.06f, 140, 60, 0.28f) * Decay(t - 0.06f, 10) : 0.0f;
    return (fizz + boom) * Edges(t, 0.34f, 0.003f, 0.04f);
}

// Erase sounds: a card leaving a chain. Bells, pitched by type; the chain
// raises them a step at a time.
float StandardErase(float t) { return 0.4f * Bell(t, 880, 16) * Edges(t, 0.22f); }
float ObstacleErase(float t) { return 0.4f * Bell(t, 587.33f, 20) * Edges(t, 0.2f); }
float StripeErase(float t) { return 0.32f * Bell(t, 1174.66f, 18) * Edges(t, 0.2f); }
float HeavyErase(float t) { return 0.45f * Bell(t, 392, 12) * Edges(t, 0.28f); }

// A heavy card refusing: two short low buzzes, soft-cornered.
float HeavyDeny(float t) {
    float local = t < 0.11f ? t : t - 0.13f;
    if (local < 0) return 0;
    float buzz = std::sin(TAU * 150 * local) + 0.3f * std::sin(TAU * 450 * local) + 0.15f * std::sin(TAU * 750 * local);
    return 0.35f * buzz * Edges(local, 0.1f, 0.004f, 0.02f) * (local < 0.1f ? 1.0f : 0.0f);
}

Recipe RecipeFor(CardSound sound) {
    switch (sound) {
        case CardSound::STANDARD_FILL: return {"StandardOnFill", 0.12f, StandardFill};
        case CardSound::OBSTACLE_FILL: return {"ObstacleOnFill", 0.14f, ObstacleFill};
        case CardSound::STRIPE_FILL: return {"StripeOnFill", 0.17f, StripeFill};
        case CardSound::HEAVY_FILL: return {"HeavyOnFill", 0.26f, HeavyFill};
        case CardSound::BOMB_FILL: return {"BombOnFill", 0.34f, BombFill};
        case CardSound::STANDARD_ERASE: return {"StandardOnErase", 0.22f, StandardErase};
        case CardSound::OBSTACLE_ERASE: return {"ObstacleOnErase", 0.2f, ObstacleErase};
        case CardSound::STRIPE_ERASE: return {"StripeOnErase", 0.2f, StripeErase};
        case CardSound::HEAVY_ERASE: return {"HeavyOnErase", 0.28f, HeavyErase};
        case CardSound::HEAVY_DENY: return {"HeavyOnDeny", 0.24f, HeavyDeny};
    }
    return {"Silence", 0.0f, [](float) { return 0.0f; }};
}

constexpr std::size_t SOUND_COUNT = static_cast<std::size_t>(CardSound::HEAVY_DENY) + 1;

struct Prepared {
    std::mutex lock;  // guards clips; the worker holds it only to store a finished one
    std::array<std::shared_ptr<const engine::AudioClip>, SOUND_COUNT> clips;
    std::jthread worker;  // joined (asked to stop first) on reset
};
Prepared& P() {
    static Prepared p;
    return p;
}
// A fresh start (each simulated game, each test) stops the worker but keeps
// the clips made: they are the same samples every time, and making them
// again would cost a simulated game more than playing it.
const bool kReset = engine::Statics::Register([] { P().worker = std::jthread(); });

bool Made(std::size_t i) {
    std::lock_guard g(P().lock);
    return P().clips[i] != nullptr;
}

void Store(std::size_t i, std::shared_ptr<const engine::AudioClip> clip) {
    std::lock_guard g(P().lock);
    if (!P().clips[i]) P().clips[i] = std::move(clip);
}

}  // namespace

void CardSounds::PrepareInBackground() {
    Prepared& p = P();
    if (p.worker.joinable()) return;
    bool all = true;
    for (std::size_t i = 0; i < SOUND_COUNT; ++i) all = all && Made(i);
    if (all) return;
    p.worker = std::jthread([](std::stop_token stop) {
        for (std::size_t i = 0; i < SOUND_COUNT && !stop.stop_requested(); ++i)
            if (!Made(i)) Store(i, Synthesize(static_cast<CardSound>(i)));
    });
}

void CardSounds::Forget() {
    Prepared& p = P();
    p.worker = std::jthread();
    std::lock_guard g(p.lock);
    p.clips = {};
}

std::shared_ptr<const engine::AudioClip> CardSounds::Get(CardSound sound) {
    Prepared& p = P();
    auto i = static_cast<std::size_t>(sound);
    if (i >= SOUND_COUNT) return Synthesize(sound);
    {
        std::lock_guard g(p.lock);
        if (p.clips[i]) return p.clips[i];
    }
    // Still running: waiting costs at most what synthesising here would.
    if (p.worker.joinable()) p.worker.join();
    Store(i, Synthesize(sound));
    std::lock_guard g(p.lock);
    return p.clips[i];
}

std::shared_ptr<engine::AudioClip> CardSounds::Synthesize(CardSound sound) {
    Recipe r = RecipeFor(sound);
    return engine::AudioClip::Synthesize(r.name, r.seconds, SAMPLE_RATE,
                                         [fn = r.fn](float t) { return std::clamp(fn(t), -1.0f, 1.0f); });
}

}  // namespace game
