#pragma once
// The playlist's tracks. A track's length is known from its notes at once;
// its samples are rendered on a worker thread (which touches nothing but the
// tracks), so building the playlist never holds up the start. The music
// manager keeps to the lengths and plays a track's clip once it is there.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/MusicComposition.h"
#include "engine/Audio.h"

namespace game {

class MusicTrack {
public:
    MusicTrack(std::string name, float length) : name_(std::move(name)), length_(length) {}
    const std::string& name() const { return name_; }
    float length() const { return length_; }
    // The rendered clip, or null while it is still being made (or never
    // will be, when nothing can be heard).
    std::shared_ptr<const engine::AudioClip> clip() const;
    void SetClip(std::shared_ptr<const engine::AudioClip> clip);

private:
    std::string name_;
    float length_;
    mutable std::mutex lock_;
    std::shared_ptr<const engine::AudioClip> clip_;
};

using Playlist = std::vector<std::shared_ptr<MusicTrack>>;

class MusicPlaylist {
public:
    // The tracks of `pieces`, rendered one after the other on a worker when
    // `render` is set. A piece that cannot be played leaves the playlist
    // empty, with one warning: the game then runs without music.
    static Playlist Build(const std::vector<MusicComposition>& pieces, bool render);
    // The game's own playlist, built once per process; its tracks are
    // rendered only when an audio device is there to hear them.
    static const Playlist& GameTracks();
    // Waits for the worker to finish what it is rendering (tests, shutdown).
    static void WaitForRendering();
};

}  // namespace game
