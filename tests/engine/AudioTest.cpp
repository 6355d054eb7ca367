/*
 * Drives the engine's single mixer by hand and checks both the samples it puts out and the moment
 * a source stops reporting that it plays. Most tests set the output rate to 1000, so one mixed
 * frame is a millisecond, start sources over constant clips and pull frames with MixLeft.
 * Successive pulls continue from one another, so their sizes act as the clock. One test pulls
 * nothing and steps platform frames instead.
 */
#include "engine/Audio.h"

#include <vector>

#include "tests/support/EngineTest.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::SceneObject;

// A clip of `frames` equal samples, so every output sample of a source is its gain times `level`.
std::shared_ptr<AudioClip> Flat(int frames, int rate, float level = 1) {
    return std::make_shared<AudioClip>("flat", std::vector<float>(frames, level), rate);
}

AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, float volume = 1, float pitch = 1) {
    auto* source = SceneObject::Create("Sound")->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    source->SetVolume(volume);
    source->SetPitch(pitch);
    return source;
}

class AudioTest : public testsupport::EngineTest {
protected:
    // Left channel of `frames` mixed frames.
    std::vector<float> MixLeft(int frames) {
        // Two floats a frame, left then right, which is why the left sample of frame i is read
        // from 2 * i.
        std::vector<float> out(2 * frames);
        AudioMixer::Get().Mix(out.data(), frames);
        std::vector<float> left(frames);
        for (int i = 0; i < frames; ++i) left[i] = out[2 * i];
        return left;
    }
};

TEST_F(AudioTest, SourcesAtPitchOneAndTwoEndAfterTheirResampledLength) {
    AudioMixer::Get().SetOutputRate(1000);
    auto clip = Flat(100, 1000);
    AudioSource* normal = MakeSource(clip, 0.5f, 1);
    AudioSource* fast = MakeSource(clip, 0.25f, 2);
    normal->Play();
    fast->Play();

    std::vector<float> left = MixLeft(120);
    for (int i = 0; i < 120; ++i) {
        // At pitch 2 the 100 samples last 50 output frames, so the sum is 0.75 for frames 0 to 49,
        // 0.5 for 50 to 99 and 0 after that.
        float expected = (i < 100 ? 0.5f : 0) + (i < 50 ? 0.25f : 0);
        ASSERT_FLOAT_EQ(left[i], expected) << "frame " << i;
    }
    EXPECT_FALSE(normal->isPlaying());
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
}

TEST_F(AudioTest, TheFasterSourceStopsFirst) {
    AudioMixer::Get().SetOutputRate(1000);
    auto clip = Flat(100, 1000);
    AudioSource* normal = MakeSource(clip, 1, 1);
    AudioSource* fast = MakeSource(clip, 1, 2);
    normal->Play();
    fast->Play();
    // One frame short of the fast source's 50; the single frame pulled next ends it, and 50 more
    // bring the normal one to its 100.
    MixLeft(49);
    EXPECT_TRUE(fast->isPlaying());
    MixLeft(1);
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_TRUE(normal->isPlaying());
    MixLeft(50);
    EXPECT_FALSE(normal->isPlaying());
}

TEST_F(AudioTest, DelayedStartBeginsAtItsDelay) {
    AudioMixer::Get().SetOutputRate(1000);
    AudioSource* source = MakeSource(Flat(20, 1000));
    source->PlayDelayed(0.01f);
    EXPECT_TRUE(source->isPlaying());  // scheduled counts as playing
    std::vector<float> left = MixLeft(40);
    // 0.01 s at 1000 frames a second is 10 silent frames, then the 20-sample clip fills frames 10
    // to 29.
    for (int i = 0; i < 40; ++i) EXPECT_FLOAT_EQ(left[i], i >= 10 && i < 30 ? 1 : 0) << "frame " << i;
    EXPECT_FALSE(source->isPlaying());
}

// No device: the headless frames keep clip time.
TEST_F(AudioTest, IsPlayingEndsAfterTheClipLengthOnTheFrameClock) {
    const int rate = AudioMixer::Get().outputRate();
    // Half a second is 30 frames, so the source still plays after 29 and has ended after 30. A
    // 0.25 s delay adds 15 frames, giving 44; pitch 2 halves the 30 to 15, giving 14.
    struct Case {
        float delay;
        float pitch;
        int lastPlayingFrame;  // 60 frames a second
    } cases[] = {{0, 1, 29}, {0.25f, 1, 44}, {0, 2, 14}};
    for (const Case& c : cases) {
        AudioSource* source = MakeSource(Flat(rate / 2, rate), 1, c.pitch);  // half a second
        source->PlayDelayed(c.delay);
        platform.StepFrames(c.lastPlayingFrame);
        EXPECT_TRUE(source->isPlaying()) << "delay " << c.delay << " pitch " << c.pitch;
        platform.StepFrames(1);
        EXPECT_FALSE(source->isPlaying()) << "delay " << c.delay << " pitch " << c.pitch;
    }
}

TEST_F(AudioTest, StopSilencesAndALoopKeepsPlaying) {
    AudioMixer::Get().SetOutputRate(1000);
    AudioSource* stopped = MakeSource(Flat(100, 1000));
    AudioSource* looped = MakeSource(Flat(10, 1000, 0.5f));
    looped->SetLoop(true);
    stopped->Play();
    looped->Play();
    MixLeft(5);
    stopped->Stop();
    EXPECT_FALSE(stopped->isPlaying());
    // The stopped source had 95 samples of level 1 left, which would show in the sum; the
    // 10-sample loop has to wrap repeatedly to fill these 50 frames.
    std::vector<float> left = MixLeft(50);
    for (float s : left) EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_TRUE(looped->isPlaying());
}

TEST_F(AudioTest, ADestroyedSourceLeavesTheMix) {
    AudioMixer::Get().SetOutputRate(1000);
    AudioSource* source = MakeSource(Flat(100, 1000));
    source->Play();
    SceneObject::DestroyImmediate(source->gameObject());
    std::vector<float> left = MixLeft(10);
    for (float s : left) EXPECT_EQ(s, 0);
}

TEST_F(AudioTest, PlayWithoutAClipWarnsAndStaysSilent) {
    AudioSource* source = MakeSource(nullptr);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "without a clip"), 1);
}

}  // namespace
