#pragma once
// The background music: the playlist played one track after the other, in a
// loop, while sound is on. It follows the sound setting as the player
// changes it; turning sound on again restarts the current track.
#include "audio/MusicPlaylist.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace engine {
class SceneObject;
}

namespace game {

class MusicManager : public engine::Component {
public:
    static MusicManager* instance;
    static MusicManager* GetInstance() { return instance; }
    // Under the card sounds: the effects must stay clear over the music.
    static constexpr float MUSIC_VOLUME = 0.4f;

    // The manager with its audio player on a new object under `parent`,
    // playing the game's playlist.
    static MusicManager* Create(engine::SceneObject* parent);

    Playlist audioClips;
    int clipIndex = 0;
    bool shouldPlayMusic = false;
    engine::AudioSource* audioSource = nullptr;

    void Play();
    void Stop();
    void NextSong();
    void CheckSoundSettings();

    // The track playing or next to play; "" with an empty playlist.
    std::string CurrentTrackName() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine NextSongAfter(float seconds);
    // Hands the player the current track's clip once it has been rendered.
    void StartClipWhenReady();

    engine::EventToken soundToken_ = 0;
    engine::RoutineHandle nextSong_;
    bool clipPending_ = false;
};

}  // namespace game
