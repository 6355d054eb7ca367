#pragma once
// The sound card: an SDL audio device that pulls stereo float samples from
// the engine's mixer. Without one the game runs silent and the platform
// advances the mixer by frame time instead.
#include <SDL.h>

namespace platform::sdl {

class AudioDevice {
public:
    ~AudioDevice() { Close(); }
    // False, with one warning, when there is no usable device.
    bool Open();
    void Close();
    bool isOpen() const { return device_ != 0; }

private:
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};

}  // namespace platform::sdl
