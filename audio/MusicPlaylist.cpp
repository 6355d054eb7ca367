/*
 * Checks the pieces, makes one track for each and lets a single worker fill in the clips in
 * playing order. The playlist and the worker share the track objects, so a clip set by the worker
 * shows up in playlists already handed out; each track's mutex guards that handover.
 */
#include "audio/MusicPlaylist.h"

#include <optional>
#include <thread>

#include "engine/Log.h"
#include "engine/Statics.h"

namespace game {
namespace {

struct State {
    std::optional<Playlist> game;
    std::jthread worker;  // joined (asked to stop first) when replaced or reset
};
State& S() {
    static State s;
    return s;
}
const bool kReset = engine::Statics::Register([] {
    S().worker = std::jthread();  // stops and joins a running render
    S().game.reset();
});

void RenderAll(std::stop_token stop, std::vector<MusicComposition> pieces, Playlist tracks) {
    for (std::size_t i = 0; i < pieces.size() && !stop.stop_requested(); ++i) {
        std::vector<float> samples = music::Render(pieces[i], music::SAMPLE_RATE, 0, pieces[i].length, stop);
        // A stopped Render returns a partly mixed piece, which must not be published as a clip.
        if (stop.stop_requested()) return;
        tracks[i]->SetClip(std::make_shared<engine::AudioClip>(pieces[i].name, std::move(samples), music::SAMPLE_RATE));
    }
}

}  // namespace

std::shared_ptr<const engine::AudioClip> MusicTrack::clip() const {
    std::lock_guard g(lock_);
    return clip_;
}

void MusicTrack::SetClip(std::shared_ptr<const engine::AudioClip> clip) {
    std::lock_guard g(lock_);
    clip_ = std::move(clip);
}

Playlist MusicPlaylist::Build(const std::vector<MusicComposition>& pieces, bool render) {
    // Keeps the first problem found; one bad piece empties the whole playlist.
    std::string problem = pieces.empty() ? "there are no pieces" : "";
    for (const MusicComposition& piece : pieces)
        if (problem.empty()) problem = music::Check(piece);
    if (!problem.empty()) {
        engine::Log::Warning("Music: " + problem + "; the game plays without music");
        return {};
    }
    Playlist tracks;
    for (const MusicComposition& piece : pieces) tracks.push_back(std::make_shared<MusicTrack>(piece.name, piece.length));
    // The thread gets its own copies of both vectors. Assigning over a running worker stops it and
    // waits for it to end.
    if (render) S().worker = std::jthread(RenderAll, pieces, tracks);
    return tracks;
}

const Playlist& MusicPlaylist::GameTracks() {
    State& s = S();
    // An empty playlist counts as built too, so a failed check is not repeated until a reset.
    if (!s.game) s.game = Build(music::GamePieces(), engine::AudioMixer::Get().deviceAttached());
    return *s.game;
}

void MusicPlaylist::WaitForRendering() {
    if (S().worker.joinable()) S().worker.join();
}

}  // namespace game
