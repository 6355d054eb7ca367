/*
 * Connects the engine's mixer to an SDL audio device. Open looks for a way to play, starts SDL's
 * audio, opens the device and tells the mixer its rate; from then on SDL calls Pull whenever it
 * wants samples. Close undoes whatever part of this was done, so it also serves a failed Open and
 * repeated calls.
 */
#include "platform/sdl/AudioDevice.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Audio.h"
#include "engine/Log.h"

namespace platform::sdl {
namespace {

void Pull(void*, Uint8* stream, int bytes) {
    // A stereo frame is two floats, 8 bytes, so 4096 bytes ask for 512 frames.
    engine::AudioMixer::Get().Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// No sound device and no sound server to be seen. Trying anyway gets the
// same silence, with ALSA's own complaints printed besides our one warning.
bool NothingToPlayThrough() {
    // Either variable may name a driver or server that the paths below would not show.
    if (SDL_getenv("SDL_AUDIODRIVER") || SDL_getenv("PULSE_SERVER")) return false;
    std::error_code ec;
    for (const char* device : {"/dev/snd", "/dev/dsp", "/dev/audio"})
        if (std::filesystem::exists(device, ec)) return false;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(std::filesystem::path(run) / socket, ec)) return false;
    return true;
}

}  // namespace

bool AudioDevice::Open() {
    if (device_) return true;
    if (NothingToPlayThrough()) {
        engine::Log::Warning("No audio device, running silent: no sound device or sound server found");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warning(std::string("No audio device, running silent: ") + SDL_GetError());
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 10 ms: short sounds start with their taps
    want.callback = Pull;
    // Only the rate may differ from the request; SDL converts the rest, so Pull can count on
    // stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        engine::Log::Warning(std::string("No audio device, running silent: ") + SDL_GetError());
        Close();
        return false;
    }
    auto& mixer = engine::AudioMixer::Get();
    // The device opens paused, so the mixer knows the real rate before the first Pull.
    mixer.SetOutputRate(have.freq);
    mixer.SetDeviceAttached(true);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        engine::AudioMixer::Get().SetDeviceAttached(false);
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

}  // namespace platform::sdl
