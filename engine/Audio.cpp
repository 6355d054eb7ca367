/*
 * Plays clips by adding up voices, each the state shared between one AudioSource and the mixer. A
 * source registers its voice when built and removes it when destroyed. Its calls only change the
 * voice; playback moves on when Mix or AdvanceWithoutDevice hands the voice to Run. Mix writes
 * samples, while the other only moves the clocks, so clips also come to their end without a
 * device. The mixer's one lock guards the voices, so Run must be called with it held.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Statics.h"

namespace engine {
namespace {
const bool kReset = Statics::Register([] { AudioMixer::Get().Reset(); });
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency, int channels)
    : name_(std::move(name)), data_(std::move(samples)), frequency_(frequency > 0 ? frequency : 1),
      channels_(channels == 2 ? 2 : 1) {
    if (frequency <= 0 || (channels != 1 && channels != 2))
        Log::Warning("AudioClip '" + name_ + "': bad frequency or channel count, using mono at 1 Hz");
    // Whole frames only: 7 stereo samples make 3 frames, and the odd one is not played.
    frames_ = static_cast<int>(data_.size() / static_cast<std::size_t>(channels_));
}

// --- sources ----------------------------------------------------------------------

AudioSource::AudioSource() : voice_(std::make_shared<detail::Voice>()) { AudioMixer::Get().Add(voice_); }

AudioSource::~AudioSource() { AudioMixer::Get().Remove(voice_.get()); }

std::shared_ptr<const AudioClip> AudioSource::clip() const {
    std::lock_guard g(AudioMixer::Get().lock());
    return voice_->clip;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    std::lock_guard g(AudioMixer::Get().lock());
    voice_->clip = std::move(clip);
    // Stops and rewinds, because the old position may lie past the end of a shorter new clip.
    voice_->playing = false;
    voice_->position = 0;
}

float AudioSource::volume() const {
    std::lock_guard g(AudioMixer::Get().lock());
    return voice_->volume;
}

void AudioSource::SetVolume(float volume) {
    std::lock_guard g(AudioMixer::Get().lock());
    voice_->volume = std::clamp(volume, 0.0f, 1.0f);
}

float AudioSource::pitch() const {
    std::lock_guard g(AudioMixer::Get().lock());
    return voice_->pitch;
}

void AudioSource::SetPitch(float pitch) {
    std::lock_guard g(AudioMixer::Get().lock());
    // Negative pitch is ruled out, as Run has no check for a position below 0. At 0 the voice
    // stays on its frame and keeps playing.
    voice_->pitch = std::clamp(pitch, 0.0f, 3.0f);
}

bool AudioSource::loop() const {
    std::lock_guard g(AudioMixer::Get().lock());
    return voice_->loop;
}

void AudioSource::SetLoop(bool loop) {
    std::lock_guard g(AudioMixer::Get().lock());
    voice_->loop = loop;
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(float seconds) {
    auto& mixer = AudioMixer::Get();
    std::lock_guard g(mixer.lock());
    if (!voice_->clip) {
        Log::Warning("AudioSource: Play without a clip");
        return;
    }
    voice_->playing = true;
    voice_->position = 0;
    // isPlaying is already true during the delay. The wait is counted in output frames at the
    // present rate: 0.5 s at 48000 is 24000 frames.
    voice_->delayFrames = std::max(0.0f, seconds) * static_cast<double>(mixer.outputRate());
}

void AudioSource::Stop() {
    std::lock_guard g(AudioMixer::Get().lock());
    voice_->playing = false;
    voice_->position = 0;
    voice_->delayFrames = 0;
}

bool AudioSource::isPlaying() const {
    std::lock_guard g(AudioMixer::Get().lock());
    return voice_->playing;
}

float AudioSource::time() const {
    std::lock_guard g(AudioMixer::Get().lock());
    if (!voice_->clip) return 0;
    return static_cast<float>(voice_->position / voice_->clip->frequency());
}

// --- the mixer --------------------------------------------------------------------

AudioMixer& AudioMixer::Get() {
    static AudioMixer* mixer = new AudioMixer();  // the device thread may outlive statics
    return *mixer;
}

void AudioMixer::SetOutputRate(int rate) {
    std::lock_guard g(lock_);
    outputRate_ = rate > 0 ? rate : 48000;
}

void AudioMixer::SetDeviceAttached(bool attached) {
    std::lock_guard g(lock_);
    deviceAttached_ = attached;
    nullRemainder_ = 0;
}

void AudioMixer::Add(const std::shared_ptr<detail::Voice>& voice) {
    std::lock_guard g(lock_);
    voices_.push_back(voice);
}

void AudioMixer::Remove(const detail::Voice* voice) {
    std::lock_guard g(lock_);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](auto& v) { return v.get() == voice; }),
                  voices_.end());
}

void AudioMixer::Reset() {
    std::lock_guard g(lock_);
    // The voices stay registered, since their sources are still alive and can play again.
    for (auto& v : voices_) v->playing = false;
    masterVolume = 1;
    if (!deviceAttached_) outputRate_ = 48000;
    nullRemainder_ = 0;
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(frames), 0.0f);
    std::lock_guard g(lock_);
    for (auto& v : voices_)
        if (v->playing && v->clip) Run(*v, out, frames);
    // Clamped after the sum: at master volume 1, two voices at 0.8 reach 1.6 and come out as 1.0.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * masterVolume, -1.0f, 1.0f);
}

void AudioMixer::AdvanceWithoutDevice(double seconds) {
    std::lock_guard g(lock_);
    if (deviceAttached_ || seconds <= 0) return;
    double exact = seconds * outputRate_ + nullRemainder_;
    int frames = static_cast<int>(exact);
    // The fraction carries over so that short steps are not lost: at 48000, three calls of 0.00001
    // s give 0, 0 and 1 frame, with 0.44 left.
    nullRemainder_ = exact - frames;
    for (auto& v : voices_)
        if (v->playing && v->clip) Run(*v, nullptr, frames);
}

void AudioMixer::Run(detail::Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const int length = clip.samples();
    int start = 0;
    if (v.delayFrames > 0) {
        // A delay of 100 with 64 frames leaves 36, and the next call starts the sound at frame 36
        // of its buffer.
        if (v.delayFrames >= frames) {
            v.delayFrames -= frames;
            return;
        }
        // The tiny subtraction keeps a delay that rounding error has put just above a whole number
        // from costing one more frame.
        start = static_cast<int>(std::ceil(v.delayFrames - 1e-9));
        v.delayFrames = 0;
    }
    // Ended here because fmod by a length of 0 further down would give NaN.
    if (length == 0) {
        v.playing = false;
        return;
    }
    // Pitch resamples: one output frame steps pitch * clip rate / output rate clip frames.
    const double step = v.pitch * static_cast<double>(clip.frequency()) / outputRate_;
    if (!out) {
        // The null device only needs the clock; skip the samples.
        double end = v.position + step * (frames - start);
        if (end < length) {
            v.position = end;
        } else if (v.loop) {
            // One call may pass the end more than once, so the remainder is taken: 2300 in a clip
            // of 1000 frames becomes 300.
            v.position = std::fmod(end, static_cast<double>(length));
        } else {
            v.position = 0;
            v.playing = false;
        }
        return;
    }
    const float* data = clip.data().data();
    const int ch = clip.channels();
    const float gain = v.volume;
    for (int i = start; i < frames; ++i) {
        if (v.position >= length) {
            if (!v.loop) {
                v.position = 0;
                v.playing = false;
                return;
            }
            v.position = std::fmod(v.position, static_cast<double>(length));
        }
        int i0 = static_cast<int>(v.position);
        float t = static_cast<float>(v.position - i0);
        // The frame to blend with: after the last one a loop takes frame 0, otherwise -1 stands
        // for silence. Position 2.25 gives 0.75 of frame 2 and 0.25 of frame 3.
        int i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? 0 : -1);
        for (int c = 0; c < 2; ++c) {
            int src = ch == 2 ? c : 0;
            float s0 = data[i0 * ch + src];
            float s1 = i1 >= 0 ? data[i1 * ch + src] : 0.0f;
            out[2 * i + c] += (s0 + (s1 - s0) * t) * gain;
        }
        v.position += step;
    }
    // A clip that ends exactly with the buffer stops now, not one call later; a loop is wrapped
    // before its next frame is read.
    if (v.position >= length && !v.loop) {
        v.position = 0;
        v.playing = false;
    }
}

}  // namespace engine
