#include "audio/MusicComposition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace game::music {
namespace {

constexpr double TAU = 2 * std::numbers::pi;

// How long each voice sounds on after its note is let go.
float Release(MusicVoice voice) {
    switch (voice) {
        case MusicVoice::PAD: return 1.6f;
        case MusicVoice::BASS: return 0.5f;
        case MusicVoice::BELL: return 1.2f;
    }
    return 0;
}

double Hz(float pitch) { return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0); }

// Held level 0..1 while the note is down, then a linear release.
double Envelope(double t, double held, double attack, double release) {
    double level = std::min(1.0, t / attack);
    if (t > held) level *= std::max(0.0, 1.0 - (t - held) / release);
    return level;
}

// One sample of a note, `t` seconds after it began.
double Voice(const MusicNote& n, double f, double t) {
    switch (n.voice) {
        case MusicVoice::PAD: {
            // Two slightly detuned sines beat slowly against each other: a
            // soft, moving chord with no edges.
            double env = Envelope(t, n.duration, 1.2, Release(n.voice));
            double s = std::sin(TAU * f * t) + 0.55 * std::sin(TAU * f * 1.0035 * t) +
                       0.18 * std::sin(TAU * 2 * f * t + 0.7);
            return 0.045 * env * s;
        }
        case MusicVoice::BASS: {
            double env = Envelope(t, n.duration, 0.06, Release(n.voice)) * (0.6 + 0.4 * std::exp(-1.5 * t));
            return 0.11 * env * (std::sin(TAU * f * t) + 0.25 * std::sin(TAU * 2 * f * t));
        }
        case MusicVoice::BELL: {
            double env = Envelope(t, n.duration, 0.004, Release(n.voice));
            double s = std::sin(TAU * f * t) * std::exp(-1.6 * t) + 0.3 * std::sin(TAU * 2 * f * t) * std::exp(-3.5 * t) +
                       0.08 * std::sin(TAU * 3.01 * f * t) * std::exp(-6.0 * t);
            return 0.11 * env * s;
        }
    }
    return 0;
}

// A piece as we write it: a key, a tempo, a chord a bar (scale degrees,
// repeated through the piece) and the seed of its melody.
struct Sketch {
    const char* name;
    float bpm;
    int beatsPerBar;
    int tonic;  // MIDI number of the key's tonic, in the pad's octave
    bool minor;
    std::vector<int> chords;
    int bars;
    std::uint32_t seed;
};

int ScaleNote(const Sketch& s, int degree) {
    static constexpr int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = s.minor ? MINOR : MAJOR;
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int step = degree - 7 * octave;
    return s.tonic + 12 * octave + scale[step];
}

// The melody's rhythms, in beats from the bar's start: sparse, with room to breathe.
const std::vector<std::vector<float>>& Rhythms(int beatsPerBar) {
    static const std::vector<std::vector<float>> FOUR{{0, 2}, {0, 1.5f, 2}, {1, 2.5f}, {0}, {0, 1, 3}, {}, {2, 3}};
    static const std::vector<std::vector<float>> THREE{{0, 2}, {0, 1.5f}, {1}, {0}, {0, 1, 2}, {}};
    return beatsPerBar == 3 ? THREE : FOUR;
}

MusicComposition Compose(const Sketch& s) {
    MusicComposition piece;
    piece.name = s.name;
    const float beat = 60.0f / s.bpm;
    const float bar = beat * static_cast<float>(s.beatsPerBar);
    std::uint32_t random = s.seed;
    auto next = [&random](std::uint32_t n) {
        random = random * 1664525u + 1013904223u;
        return (random >> 16) % n;
    };
    int lastDegree = 7;
    for (int b = 0; b < s.bars; ++b) {
        const bool last = b == s.bars - 1;
        const int root = last ? 0 : s.chords[static_cast<std::size_t>(b) % s.chords.size()];
        const float at = static_cast<float>(b) * bar;
        // The pad holds the triad for the bar; the next bar's attack overlaps its release.
        for (int tone : {0, 2, 4}) piece.notes.push_back({at, bar, static_cast<float>(ScaleNote(s, root + tone)), 0.8f, MusicVoice::PAD});
        float bass = static_cast<float>(ScaleNote(s, root) - 24);
        if (s.beatsPerBar == 4 && !last) {
            piece.notes.push_back({at, 2 * beat * 0.9f, bass, 0.9f, MusicVoice::BASS});
            piece.notes.push_back({at + 2 * beat, 2 * beat * 0.9f, bass + (b % 2 ? 7.0f : 0.0f), 0.7f, MusicVoice::BASS});
        } else {
            piece.notes.push_back({at, bar * 0.9f, bass, 0.9f, MusicVoice::BASS});
        }
        // The bells come in after two bars and end on the tonic.
        if (b < 2) continue;
        if (last) {
            piece.notes.push_back({at, beat, static_cast<float>(ScaleNote(s, 7)), 0.7f, MusicVoice::BELL});
            break;
        }
        const auto& rhythms = Rhythms(s.beatsPerBar);
        for (float onset : rhythms[next(static_cast<std::uint32_t>(rhythms.size()))]) {
            // A chord tone above the pad, or a step from the last note: the
            // line wanders but never leaps far.
            int degree = next(3) == 0 ? lastDegree + (next(2) ? 1 : -1) : root + 7 + 2 * static_cast<int>(next(3));
            degree = std::clamp(degree, 5, 12);
            lastDegree = degree;
            float velocity = 0.5f + 0.1f * static_cast<float>(next(4));
            piece.notes.push_back({at + onset * beat, beat, static_cast<float>(ScaleNote(s, degree)), velocity,
                                   MusicVoice::BELL});
        }
    }
    float end = 0;
    for (const MusicNote& n : piece.notes) end = std::max(end, n.start + n.duration + Release(n.voice));
    piece.length = end;
    return piece;
}

}  // namespace

std::vector<MusicComposition> GamePieces() {
    static const std::vector<Sketch> SKETCHES{
        {"Morning Vat", 68, 4, 60, false, {0, 5, 3, 4, 0, 2, 3, 4}, 24, 11u},
        {"Indigo Shade", 60, 4, 57, true, {0, 5, 2, 6}, 20, 29u},
        {"Drying Lines", 76, 3, 65, false, {0, 2, 5, 3}, 36, 47u},
    };
    std::vector<MusicComposition> pieces;
    for (const Sketch& s : SKETCHES) pieces.push_back(Compose(s));
    return pieces;
}

std::string Check(const MusicComposition& piece) {
    std::string who = piece.name.empty() ? std::string("a piece") : "'" + piece.name + "'";
    if (piece.name.empty()) return "a piece has no name";
    if (!(piece.length >= MIN_TRACK_SECONDS && piece.length <= MAX_TRACK_SECONDS))
        return who + " lasts " + std::to_string(piece.length) + " s, outside " +
               std::to_string(static_cast<int>(MIN_TRACK_SECONDS)) + " to " +
               std::to_string(static_cast<int>(MAX_TRACK_SECONDS)) + " s";
    if (piece.notes.empty()) return who + " has no notes";
    for (const MusicNote& n : piece.notes) {
        bool inside = n.start >= 0 && n.duration > 0 && n.start + n.duration <= piece.length;
        bool playable = n.pitch >= 12 && n.pitch <= 120 && n.velocity >= 0 && n.velocity <= 1;
        if (!inside || !playable) return who + " has a note it cannot play at " + std::to_string(n.start) + " s";
    }
    return "";
}

std::vector<float> Render(const MusicComposition& piece, int sampleRate, float from, float to, std::stop_token stop) {
    from = std::clamp(from, 0.0f, piece.length);
    to = std::clamp(to, from, piece.length);
    const auto first = static_cast<std::int64_t>(std::llround(static_cast<double>(from) * sampleRate));
    const auto last = static_cast<std::int64_t>(std::llround(static_cast<double>(to) * sampleRate));
    std::vector<double> mix(static_cast<std::size_t>(last - first), 0.0);
    for (const MusicNote& n : piece.notes) {
        if (stop.stop_requested()) break;
        const double f = Hz(n.pitch);
        const double noteEnd = n.start + n.duration + Release(n.voice);
        std::int64_t a = std::max(first, static_cast<std::int64_t>(std::ceil(n.start * sampleRate)));
        std::int64_t b = std::min(last, static_cast<std::int64_t>(std::ceil(noteEnd * sampleRate)));
        for (std::int64_t i = a; i < b; ++i) {
            double t = static_cast<double>(i) / sampleRate - n.start;
            mix[static_cast<std::size_t>(i - first)] += n.velocity * Voice(n, f, t);
        }
    }
    // Fades at the piece's own ends (not the window's), so a piece starts and
    // loops without a click; a soft limit keeps chords that pile up round.
    std::vector<float> out(mix.size());
    const double total = piece.length;
    for (std::size_t k = 0; k < mix.size(); ++k) {
        double t = static_cast<double>(first + static_cast<std::int64_t>(k)) / sampleRate;
        double edge = std::clamp(std::min(t / 0.05, (total - t) / 1.0), 0.0, 1.0);
        out[k] = static_cast<float>(std::tanh(mix[k] * edge));
    }
    return out;
}

}  // namespace game::music
