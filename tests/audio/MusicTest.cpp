/*
 * Follows the game's music from notes to what is heard. Compositions are checked and rendered to
 * samples, a playlist is built from them with a worker doing the rendering, and the manager plays
 * the tracks through an AudioSource while obeying the sound setting. The manager tests leave
 * compositions out and use short synthesised tracks on the headless clock, so the playlist can
 * turn over within a few steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/MusicComposition.h"
#include "audio/MusicManager.h"
#include "audio/MusicPlaylist.h"
#include "engine/SceneObject.h"
#include "persistence/Preferences.h"
#include "tests/support/EngineTest.h"

using namespace game;

namespace {

TEST(MusicCompositionTest, TheGamePiecesArePlayableCalmLoops) {
    auto pieces = music::GamePieces();
    // An assertion, because the pieces are read by index further down.
    ASSERT_GE(pieces.size(), 3u);
    for (const MusicComposition& piece : pieces) {
        // Check returns an empty string for a playable piece and otherwise a text that tells the
        // fault.
        EXPECT_EQ(music::Check(piece), "") << piece.name;
        EXPECT_GE(piece.length, 60.0f) << piece.name;
        EXPECT_LE(piece.length, 120.0f) << piece.name;
    }
    EXPECT_NE(pieces[0].notes.size(), pieces[1].notes.size()) << "the pieces are not one tune thrice";
}

// A few seconds stand for the whole: rendering is the same wherever the window falls.
TEST(MusicCompositionTest, AWindowRendersTheSameSamplesAsTheWiderRender) {
    const MusicComposition piece = music::GamePieces()[0];
    const int rate = 8000;
    // The windows cover seconds 9 to 13 and 10 to 12. A note begun before second 10 must still
    // ring in the narrow one, at the same point of its wave.
    std::vector<float> wide = music::Render(piece, rate, 9, 13);
    std::vector<float> narrow = music::Render(piece, rate, 10, 12);
    ASSERT_EQ(wide.size(), 4u * rate);
    ASSERT_EQ(narrow.size(), 2u * rate);
    float peak = 0;
    for (std::size_t i = 0; i < narrow.size(); ++i) {
        // The narrow window starts one second later, which is rate samples: narrow[0] belongs to
        // wide[8000]. The first difference ends the test, as up to 16000 failures could follow.
        ASSERT_FLOAT_EQ(narrow[i], wide[i + rate]) << i;
        peak = std::max(peak, std::abs(narrow[i]));
    }
    EXPECT_GT(peak, 0.02f) << "the middle of a piece is not silent";
    EXPECT_LT(peak, 0.95f) << "and stays well under full scale, beneath the card sounds";

    std::vector<float> start = music::Render(piece, rate, 0, 0.01f);
    EXPECT_NEAR(start.front(), 0.0f, 1e-6) << "a piece starts (and so loops) without a click";
    // A window wholly past the end gives no samples at all, not silence.
    EXPECT_TRUE(music::Render(piece, rate, piece.length + 1, piece.length + 5).empty());
}

TEST(MusicCompositionTest, APieceThatCannotPlayIsNamedWithItsFault) {
    // One valid note in a piece of valid length. Each case below spoils one thing about it; the
    // late note, for example, starts at 69.5 and lasts 1, which ends past 70.
    MusicComposition good{"Good", 70, {{0, 1, 60, 1, MusicVoice::PAD}}};
    struct Case {
        const char* what;
        MusicComposition piece;
        const char* fragment;
    } cases[] = {
        {"no name", {"", 70, good.notes}, "no name"},
        {"too short", {"Short", 20, good.notes}, "'Short' lasts"},
        {"too long", {"Long", 200, good.notes}, "'Long' lasts"},
        {"no notes", {"Empty", 70, {}}, "'Empty' has no notes"},
        {"a note past the end", {"Past", 70, {{69.5f, 1, 60, 1, MusicVoice::BELL}}}, "cannot play"},
        {"an unplayable pitch", {"Pitch", 70, {{0, 1, 400, 1, MusicVoice::BELL}}}, "cannot play"},
    };
    EXPECT_EQ(music::Check(good), "");
    for (const Case& c : cases) EXPECT_NE(music::Check(c.piece).find(c.fragment), std::string::npos) << c.what;
}

class MusicPlaylistTest : public testsupport::EngineTest {};

TEST_F(MusicPlaylistTest, ABadPieceLeavesTheGameSilentWithOneWarning) {
    std::vector<MusicComposition> pieces = music::GamePieces();
    pieces[1].notes.clear();
    // One faulty piece empties the whole playlist; the good ones are not played without it.
    EXPECT_TRUE(MusicPlaylist::Build(pieces, false).empty());
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "Music:"), 1);
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "without music"), 1);
}

TEST_F(MusicPlaylistTest, TheWorkerHandsOverEachTrackRendered) {
    // One short bell in a minute of quiet: cheap to render, yet a whole track.
    MusicComposition piece{"Quiet", 60, {{1, 0.5f, 72, 0.8f, MusicVoice::BELL}}};
    Playlist tracks = MusicPlaylist::Build({piece, piece}, true);
    ASSERT_EQ(tracks.size(), 2u);
    // The length comes from the composition, so it can be read before the clip exists. The clips
    // are checked after WaitForRendering, since the worker may still be busy until then.
    EXPECT_FLOAT_EQ(tracks[0]->length(), 60);
    MusicPlaylist::WaitForRendering();
    for (auto& track : tracks) {
        ASSERT_TRUE(track->clip());
        EXPECT_NEAR(track->clip()->length(), 60, 0.01);
    }
    Playlist unheard = MusicPlaylist::Build({piece}, false);
    MusicPlaylist::WaitForRendering();
    EXPECT_FALSE(unheard[0]->clip()) << "nothing renders when nothing can be heard";
}

// The manager on its own object with a playlist of short tracks, so the
// schedule runs in a few seconds of the headless clock.
class MusicManagerTest : public testsupport::EngineTest {
protected:
    // With rendered false the track has a name and a length but no clip, like one whose rendering
    // is not done yet.
    static std::shared_ptr<MusicTrack> Track(const std::string& name, float seconds, bool rendered = true) {
        auto track = std::make_shared<MusicTrack>(name, seconds);
        if (rendered)
            track->SetClip(engine::AudioClip::Synthesize(name, seconds, 8000, [](float t) { return 0.1f * std::sin(t * 2000); }));
        return track;
    }
    // The object is inactive while it is put together, so the manager does not start before its
    // source and playlist are in place. The frame at the end lets Start run, so a test begins with
    // the first track already under way.
    void Make(Playlist playlist) {
        engine::SceneObject* object = engine::SceneObject::Create("Music");
        object->SetActive(false);
        source = object->AddComponent<engine::AudioSource>();
        manager = object->AddComponent<MusicManager>();
        manager->audioClips = std::move(playlist);
        object->SetActive(true);
        platform.StepFrame();  // Start
    }
    bool Audible() const { return source->isPlaying() && manager->shouldPlayMusic; }

    engine::AudioSource* source = nullptr;
    MusicManager* manager = nullptr;
};

TEST_F(MusicManagerTest, ThePlaylistPlaysInOrderAndLoops) {
    Make({Track("A", 1), Track("B", 1), Track("C", 1)});
    EXPECT_EQ(MusicManager::GetInstance(), manager);
    std::vector<std::string> heard;
    // Each pass looks near the beginning of a one-second track and then steps over it. The fourth
    // pass shows the return to the first track.
    for (int second = 0; second < 4; ++second) {
        ASSERT_TRUE(Audible()) << second;
        heard.push_back(manager->CurrentTrackName());
        EXPECT_EQ(source->clip()->name(), heard.back());
        platform.StepSeconds(1);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "B", "C", "A"}));
}

TEST_F(MusicManagerTest, AOneTrackPlaylistRepeatsItsTrack) {
    Make({Track("Only", 1)});
    platform.StepSeconds(1.5);
    EXPECT_EQ(manager->clipIndex, 0);
    EXPECT_TRUE(Audible());
    // After 1.5 s a one-second track is about 0.5 s into its second round; the bound leaves room
    // for a few frames.
    EXPECT_LT(source->time(), 0.6f) << "the track started over";
}

TEST_F(MusicManagerTest, SoundOffAndOnDuringTheThirdTrackRestartsIt) {
    Make({Track("A", 1), Track("B", 1), Track("C", 2)});
    platform.StepSeconds(2.5);  // half a second into C
    ASSERT_EQ(manager->CurrentTrackName(), "C");
    // The change takes effect within the call: the checks that follow run without a frame in
    // between.
    SoundModel::SetSoundEnabled(false);
    EXPECT_FALSE(manager->shouldPlayMusic);
    EXPECT_FALSE(source->isPlaying());
    // Longer than the 1.5 s that C had left, so a schedule still running would have moved on.
    platform.StepSeconds(3);
    EXPECT_EQ(manager->CurrentTrackName(), "C") << "stopped music does not move on";
    SoundModel::SetSoundEnabled(true);
    EXPECT_TRUE(Audible());
    EXPECT_EQ(manager->CurrentTrackName(), "C");
    EXPECT_LT(source->time(), 0.05f) << "from its beginning";
    // Had C gone on from where it stopped, it would have ended after 1.5 s. At 1.9 s it still
    // plays, and at 2.1 s its two seconds are over and the list starts again.
    platform.StepSeconds(1.9);
    EXPECT_EQ(manager->CurrentTrackName(), "C") << "its full length again";
    platform.StepSeconds(0.2);
    EXPECT_EQ(manager->CurrentTrackName(), "A");
}

TEST_F(MusicManagerTest, SoundOffAtTheStartPlaysNothingUntilTurnedOn) {
    SoundModel::SetSoundEnabled(false);
    Make({Track("A", 1), Track("B", 1)});
    // Long enough for both tracks to have passed, so an index still at 0 shows that the schedule
    // stood still.
    platform.StepSeconds(2.5);
    EXPECT_FALSE(manager->shouldPlayMusic);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(manager->clipIndex, 0);
    SoundModel::SetSoundEnabled(true);
    EXPECT_TRUE(Audible());
    EXPECT_EQ(manager->CurrentTrackName(), "A");
}

TEST_F(MusicManagerTest, ATrackStillRenderingStartsWhenItsClipArrives) {
    auto late = Track("Late", 5, false);
    Make({late});
    // The manager already wants to play, but there is no clip to give to the source. It picks the
    // clip up in the frame after SetClip.
    EXPECT_TRUE(manager->shouldPlayMusic);
    EXPECT_FALSE(source->isPlaying());
    late->SetClip(Track("Late", 5)->clip());
    platform.StepFrame();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip()->name(), "Late");
}

TEST_F(MusicManagerTest, AnEmptyPlaylistStaysSilent) {
    Make({});
    EXPECT_FALSE(manager->shouldPlayMusic);
    // Turning the sound off and on is what starts music in the other tests; with no tracks it must
    // change nothing, and asking for the current name must not reach into the empty list.
    SoundModel::SetSoundEnabled(false);
    SoundModel::SetSoundEnabled(true);
    EXPECT_FALSE(manager->shouldPlayMusic);
    EXPECT_EQ(manager->CurrentTrackName(), "");
}

}  // namespace
