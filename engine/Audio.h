#pragma once
// Sound: clips are PCM buffers our own code synthesises, sources play them,
// and one mixer sums every playing source into the output. The platform's
// audio device pulls mixed samples from the mixer on its own thread; with no
// device the platform advances the mixer by frame time instead, so clip time
// still runs and isPlaying ends when a clip would have ended.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

// Interleaved float samples in -1..1, one or two channels.
class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int frequency, int channels = 1);
    // A clip from a function of time in seconds (mono), e.g. a synthesised tone.
    template <typename Fn>
    static std::shared_ptr<AudioClip> Synthesize(std::string name, float seconds, int frequency, Fn&& fn);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    int samples() const { return frames_; }  // frames per channel
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
    const std::vector<float>& data() const { return data_; }

private:
    std::string name_;
    std::vector<float> data_;
    int frequency_;
    int channels_;
    int frames_;
};

namespace detail {
// What the mixer keeps of one source; guarded by the mixer's lock.
struct Voice {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playing = false;
    double position = 0;     // in clip frames
    double delayFrames = 0;  // output frames still to wait before starting
};
}  // namespace detail

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip() const;
    void SetClip(std::shared_ptr<const AudioClip> clip);  // stops the source
    float volume() const;
    void SetVolume(float volume);  // 0..1
    float pitch() const;
    void SetPitch(float pitch);    // 0..3, 1 = as recorded; resampled
    bool loop() const;
    void SetLoop(bool loop);

    void Play();                      // from the start, now
    void PlayDelayed(float seconds);  // from the start, after the delay
    void Stop();
    // True from Play (including a delay still running) until the clip ends or Stop.
    bool isPlaying() const;
    // Playback position in clip seconds.
    float time() const;

private:
    std::shared_ptr<detail::Voice> voice_;
};

class AudioMixer {
public:
    static AudioMixer& Get();

    // Output rate the device (or the null device) runs at.
    int outputRate() const { return outputRate_; }
    void SetOutputRate(int rate);

    // Adds every playing source into `out` (interleaved stereo, `frames`
    // frames); `out` is overwritten. Called from the device thread.
    void Mix(float* out, int frames);
    // The null device: advances every source by `seconds` of output without
    // producing samples. Does nothing while a real device is attached.
    void AdvanceWithoutDevice(double seconds);
    void SetDeviceAttached(bool attached);
    bool deviceAttached() const { return deviceAttached_; }

    float masterVolume = 1;

    // Used by the sources.
    std::mutex& lock() { return lock_; }
    void Add(const std::shared_ptr<detail::Voice>& voice);
    void Remove(const detail::Voice* voice);
    void Reset();

private:
    AudioMixer() = default;
    // Advances one voice by `frames` output frames, mixing into out when given.
    void Run(detail::Voice& v, float* out, int frames);

    std::mutex lock_;
    std::vector<std::shared_ptr<detail::Voice>> voices_;
    int outputRate_ = 48000;
    bool deviceAttached_ = false;
    double nullRemainder_ = 0;
};

template <typename Fn>
std::shared_ptr<AudioClip> AudioClip::Synthesize(std::string name, float seconds, int frequency, Fn&& fn) {
    int frames = seconds > 0 ? static_cast<int>(seconds * frequency + 0.5f) : 0;
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) data[i] = fn(static_cast<float>(i) / frequency);
    return std::make_shared<AudioClip>(std::move(name), std::move(data), frequency, 1);
}

}  // namespace engine
