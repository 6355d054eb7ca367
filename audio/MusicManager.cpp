/*
 * Keeps two things going side by side: a routine waits out the track's known length and then moves
 * on, while Update polls for the rendered clip and hands it to the audio source. Play() starts
 * both and Stop() ends both, with clipIndex naming the track they share. A clip that arrives late
 * therefore starts late, but the next track still comes on schedule.
 */
#include "audio/MusicManager.h"

#include "core/ActionsModel.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Statics.h"
#include "persistence/Preferences.h"

namespace game {

MusicManager* MusicManager::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { MusicManager::instance = nullptr; });
}

MusicManager* MusicManager::Create(engine::SceneObject* parent) {
    engine::SceneObject* object = engine::SceneObject::Create("Music", parent);
    object->SetActive(false);
    object->AddComponent<engine::AudioSource>();
    auto* manager = object->AddComponent<MusicManager>();
    manager->audioClips = MusicPlaylist::GameTracks();
    object->SetActive(true);
    return manager;
}

void MusicManager::Awake() {
    soundToken_ = ActionsModel::OnSoundSettingsChange.Add([this] { CheckSoundSettings(); });
}

void MusicManager::Start() {
    instance = this;
    clipIndex = 0;
    audioSource = GetComponent<engine::AudioSource>();
    if (SoundModel::soundEnabled()) Play();
}

void MusicManager::OnDestroy() {
    ActionsModel::OnSoundSettingsChange.Remove(soundToken_);
    if (audioSource) audioSource->Stop();
    if (instance == this) instance = nullptr;
}

void MusicManager::Play() {
    if (audioClips.empty()) return;  // the playlist could not be built: silence
    if (clipIndex < 0 || clipIndex >= static_cast<int>(audioClips.size())) clipIndex = 0;
    const auto& track = audioClips[static_cast<std::size_t>(clipIndex)];
    shouldPlayMusic = true;
    if (audioSource) audioSource->Stop();
    clipPending_ = true;
    StartClipWhenReady();
    // A wait left over from the previous track would cut this one short: after a NextSong() 10 s
    // into an 80 s track, it would fire 70 s into the new one.
    StopRoutine(nextSong_);
    nextSong_ = StartRoutine(NextSongAfter(track->length()));
}

void MusicManager::Stop() {
    if (audioSource) audioSource->Stop();
    shouldPlayMusic = false;
    // Otherwise Update would start a clip whose rendering ended after the sound was turned off.
    clipPending_ = false;
    StopRoutine(nextSong_);
    nextSong_ = {};
}

void MusicManager::NextSong() {
    if (audioClips.empty()) return;
    clipIndex = (clipIndex + 1) % static_cast<int>(audioClips.size());
    Play();
}

void MusicManager::CheckSoundSettings() {
    // The subscription is made in Awake, so a change can arrive before Start has set the source.
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    bool on = SoundModel::soundEnabled();
    // Comparing with shouldPlayMusic keeps a repeated "on" from restarting the track.
    if (on && !shouldPlayMusic) Play();
    else if (!on && shouldPlayMusic) Stop();
}

std::string MusicManager::CurrentTrackName() const {
    if (clipIndex < 0 || clipIndex >= static_cast<int>(audioClips.size())) return "";
    return audioClips[static_cast<std::size_t>(clipIndex)]->name();
}

void MusicManager::Update() {
    if (clipPending_) StartClipWhenReady();
}

void MusicManager::StartClipWhenReady() {
    if (!audioSource || !clipPending_) return;
    auto clip = audioClips[static_cast<std::size_t>(clipIndex)]->clip();
    // clipPending_ stays set, so the next Update asks again.
    if (!clip) return;  // still rendering, or nothing can be heard
    clipPending_ = false;
    audioSource->SetClip(clip);
    audioSource->SetVolume(MUSIC_VOLUME);
    audioSource->Play();
}

engine::Routine MusicManager::NextSongAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // Cleared first because NextSong() reaches Play(), whose StopRoutine would otherwise be given
    // this still running routine.
    nextSong_ = {};  // this routine is ending; the next track schedules its own
    NextSong();
}

}  // namespace game
