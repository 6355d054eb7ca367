#pragma once
// The game's music, written as note data and rendered by our own synth: no
// recordings ship with the game. Each piece is a slow chord progression on a
// soft pad, a low bass and a sparse bell melody drawn from the chord tones,
// quiet enough to sit under the card sounds.
#include <stop_token>
#include <string>
#include <vector>

namespace game {

enum class MusicVoice { PAD, BASS, BELL };

struct MusicNote {
    float start = 0;     // seconds from the piece's start
    float duration = 0;  // seconds the note is held; the voice's release follows
    float pitch = 60;    // MIDI note number
    float velocity = 1;  // 0..1
    MusicVoice voice = MusicVoice::PAD;
};

struct MusicComposition {
    std::string name;
    float length = 0;  // seconds, the release of the last notes included
    std::vector<MusicNote> notes;
};

namespace music {

constexpr int SAMPLE_RATE = 22050;
// A track of the playlist lasts this long, so it neither nags nor drags.
constexpr float MIN_TRACK_SECONDS = 60;
constexpr float MAX_TRACK_SECONDS = 120;

// The playlist's pieces, in playing order. Composed the same way every time.
std::vector<MusicComposition> GamePieces();

// Why the piece cannot be played ("" when it can): a missing name, a length
// outside the track limits, no notes, or a note outside the piece.
std::string Check(const MusicComposition& piece);

// Mono samples of the piece from `from` to `to` seconds (clamped to the
// piece), in -1..1. Rendering a few seconds is enough to hear, or test, a
// piece. A stop requested through `stop` ends the rendering early (between
// notes) with what is done so far.
std::vector<float> Render(const MusicComposition& piece, int sampleRate, float from, float to,
                          std::stop_token stop = {});

}  // namespace music
}  // namespace game
