/*
 * Checks that a recorded run plays back to the state it ended in, at two levels. Some tests start
 * the game binary as a process of its own on a folder below dataDir and judge it by exit code,
 * output and the files it leaves. The others drive the recorder and the player inside the test
 * process and compare the values read back from the file exactly. At both levels the order is the
 * same: recording starts before the input it should hold, and the replay is read once the run has
 * exited or Finish has been called.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "engine/DataFolder.h"
#include "engine/Gamepad.h"
#include "engine/InputRecording.h"
#include "engine/Json.h"
#include "engine/Keyboard.h"
#include "engine/World.h"
#include "tests/support/EngineTest.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, just like an empty file, so a caller that
// needs the file to exist has to check for content as well. Binary mode keeps the bytes as they
// are, since checksums and saves are compared byte for byte.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file under `dir` by its path below it, with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    // Two of these maps are equal when they hold the same paths with the same bytes, so an added,
    // a removed and a changed file all show. A missing folder throws here, unlike in Replays.
    std::map<std::string, std::string> files;
    for (auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().filename() != ".lock")
            files[fs::relative(entry.path(), dir).string()] = ReadAll(entry.path().string());
    return files;
}

// Directory order is unspecified, so the paths are sorted; the tests take the first as the oldest
// run and the last as the newest, which needs file names that sort by age. With the error code
// passed in, a missing folder, or a plain file in its place, gives an empty list and no exception.
std::vector<std::string> Replays(const std::string& dataDir) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(dataDir + "/replays", ec))
        if (entry.path().extension() == ".replay") found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    return found;
}

class ReplayTest : public testsupport::EngineTest {
protected:
    // What one run of the binary left behind. The status stays -1 unless a normal exit supplies a
    // code, so a run that died cannot match an expected exit code.
    struct Result {
        int status = -1;
        std::string out, err;
        // The last line of standard output: a script's last dump, or a replay's final state.
        std::string LastLine() const {
            // Trailing newlines go first, so "a\nb\n" gives "b" and not the empty text after the
            // last newline. Output without any newline is returned whole.
            std::string text = out;
            while (!text.empty() && text.back() == '\n') text.pop_back();
            return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
        }
    };

    // The game binary with `args`, offline, the script (if any) on its standard input.
    Result Binary(const std::string& args, const std::string& script = "") {
        // Each call overwrites the script and error files of the call before, which is why Result
        // keeps its own copies. They lie beside the players' folders, not in them, so they do not
        // appear in a Snapshot of a player.
        const std::string scriptPath = dataDir + "/script.txt", errPath = dataDir + "/stderr.txt";
        // The unnamed stream is closed at the end of this statement, so the script is complete on
        // disk before the binary opens it.
        std::ofstream(scriptPath) << script;
        std::string cmd = std::string(DYEWORKS_BINARY) + " " + args + " <" + scriptPath + " 2>" + errPath;
        Result r;
        FILE* pipe = popen(cmd.c_str(), "r");
        // The pipe is read to its end before pclose: a child facing a full pipe would block and
        // never exit. Errors go to a file, so they cannot mix with the output under test.
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
        int status = pclose(pipe);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = ReadAll(errPath);
        return r;
    }

    // With a fixed default seed, two calls with the same script can be compared output for output.
    // Both service addresses point to the local machine, so the result does not hang on a network.
    Result Play(const std::string& folder, const std::string& script, int seed = 3) {
        return Binary("--headless --seed " + std::to_string(seed) + " --data-dir " + folder +
                          " --ping-url http://127.0.0.1:9 --service-url http://127.0.0.1:9 --script -",
                      script);
    }

    // A later start: the menu, not the tutorial, every card type explained.
    void LaterStart(const std::string& folder) {
        // The folder has to exist first, as opening a stream for writing does not create it.
        fs::create_directories(folder);
        std::ofstream prefs(folder + "/prefs.txt");
        prefs << "dyeworks-prefs 1\ni\tTutorial Started\t1\n";
        for (const char* type : {"OBSTACLE", "HEAVY", "BOMB", "STRIPE_H", "STRIPE_V"})
            prefs << "i\tBLOCK TYPE REVEAL - " << type << "\t1\n";
        // The number matches the entries written above: one for the tutorial and five for the card
        // types. It has to change along with the list.
        prefs << "end 6\n";
    }

    // Taps, a slide, the keyboard's cursor, tap and slide, a restart from the
    // pause dialog and more play after it.
    static constexpr const char* GAME =
        "wait 1\nbutton PlayButton\nwait 4\n"
        "tap-cell 1 1\nwait 1\ntap-cell 2 3\nwait 1\nslide 1 1 down 2\nwait 2\n"
        "key Down\nkey Enter\nwait 1\nkey Left shift\nwait 2\n"
        "pause\nwait 1\nrestart\nwait 4\n"
        "tap-cell 3 3\nwait 1\ntap-cell 4 1\nwait 1\ndump\n";
};

TEST_F(ReplayTest, ARecordedRunAndARunThatResumedItPlayBackToTheirLastStates) {
    // Both runs share this folder and go one after the other, so the second finds the save that
    // the first left on exit.
    const std::string player = dataDir + "/player";
    LaterStart(player);
    Result first = Play(player, GAME);
    ASSERT_EQ(first.status, 0) << first.err;
    Result second = Play(player, "wait 1\nbutton PlayButton\nwait 4\ntap-cell 2 2\nwait 1\nkey Up\nkey Enter\nwait 2\ndump\n", 4);
    ASSERT_EQ(second.status, 0) << second.err;
    std::vector<std::string> replays = Replays(player);
    ASSERT_EQ(replays.size(), 2u);
    // The second run started from the first one's saved game and went on with it.
    EXPECT_NE(ReadAll(replays[1]).find("\nfile PlayerData.gd "), std::string::npos);
    // Both scripts end in a dump, so the last line of each output is the JSON state at the end of
    // that run.
    auto a = engine::Json::Parse(first.LastLine()), b = engine::Json::Parse(second.LastLine());
    ASSERT_TRUE(a && b) << first.out << second.out;
    EXPECT_EQ((*b)["session"].GetInt("gameId"), (*a)["session"].GetInt("gameId")) << "the same game resumed";
    // An equal id would also hold for a game that was loaded and then left alone; the higher count
    // shows that the second script's moves took effect in it.
    EXPECT_GT((*b)["session"].GetInt("cardsPlaced"), (*a)["session"].GetInt("cardsPlaced"));

    // Taken before the first playback and covering the replays folder too, so playing may neither
    // touch the save nor add a recording of itself.
    const auto before = Snapshot(player);
    for (std::size_t i = 0; i < replays.size(); ++i) {
        Result replayed = Binary("--replay " + replays[i] + " --headless");
        EXPECT_EQ(replayed.status, 0) << replayed.err;
        // The whole output is compared, not its last line: a headless replay prints its final
        // state once and nothing else.
        EXPECT_EQ(replayed.out, (i == 0 ? first : second).LastLine() + "\n") << replays[i];
    }
    EXPECT_EQ(Snapshot(player), before) << "a replay plays in a folder of its own";
}

TEST_F(ReplayTest, DamagedForeignAndOtherFormatReplaysAreRefusedAndAnotherEndIsTold) {
    const std::string player = dataDir + "/player";
    LaterStart(player);
    ASSERT_EQ(Play(player, "wait 1\nbutton PlayButton\nwait 4\ntap-cell 1 1\nwait 1\ndump\n").status, 0);
    ASSERT_EQ(Replays(player).size(), 1u);
    const std::string good = ReadAll(Replays(player)[0]);
    app::Replay parsed;
    // The untouched file must parse, so that each refusal below is due to the change made to it
    // and not to the recording.
    ASSERT_EQ(app::ParseReplay(good, "it", parsed), "");

    // Changed in the struct and written out again, so the file carries a matching checksum and is
    // refused for its version alone.
    app::Replay foreign = parsed;
    foreign.start.game = "0.0.1";
    std::string flipped = good;
    // The searched text is 7 characters long, so this is the first character after it. Flipping
    // the lowest bit turns a digit into its neighbour, '4' into '5' or '9' into '8'; the line
    // still reads as numbers and the checksum has to notice.
    flipped[flipped.find("\npress ") + 7] ^= 1;  // one digit of a coordinate
    // A line the reader does not know, under a checksum that matches it.
    std::string body = app::WriteReplay(parsed);
    // The +1 keeps the newline before "final", so the body ends with a whole line and ReplayEnd
    // can add the closing ones. "begin" with its newline is 6 characters, which puts the new line
    // directly below it.
    body = body.substr(0, body.find("\nfinal ") + 1);
    body.insert(body.find("begin\n") + 6, "warp 9\n");
    // The sum is taken after the insertion. Taken before, the file would be refused for its
    // checksum and the unknown line would go untested.
    app::ReplayChecksum sum;
    sum.Add(body);
    const std::string unknownLine = body + app::ReplayEnd(parsed.finalDump, parsed.frameCount, sum);
    std::string otherFormat = good;
    // The checksum covers this first line and is not redone, so the message expected below also
    // shows that the format is judged before the checksum.
    otherFormat.replace(0, otherFormat.find('\n'), "dyeworks-replay 7");

    struct Case {
        const char* name;
        std::string bytes;
        // A fragment of the message, not all of it. The one for "foreign" stops before the running
        // version, so a new version number leaves the test valid.
        std::string says;
    } cases[] = {
        {"cut", good.substr(0, good.size() / 2), "is damaged: it stops before its end line"},
        {"flipped", flipped, "is damaged: its checksum does not match its contents"},
        {"unknown-line", unknownLine, ": unknown line 'warp'"},
        {"foreign", app::WriteReplay(foreign), "was recorded by dyeworks 0.0.1; this is dyeworks "},
        {"format", otherFormat, "is in format 7; this dyeworks plays format 1 only"},
        {"not-a-replay", "PlayerData\n", "is not a Dyeworks replay"},
    };
    for (const Case& c : cases) {
        const std::string path = dataDir + "/" + c.name + ".replay";
        std::ofstream(path, std::ios::binary) << c.bytes;
        Result r = Binary("--replay " + path + " --headless");
        // A refusal is exit code 2, a single line on standard error that starts with the program's
        // name, and nothing on standard output. Code 1 is for a replay that was played but ended
        // elsewhere, as below.
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err.rfind("dyeworks: ", 0), 0u) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
    }

    // A whole replay whose game ends elsewhere than it says is played, and told apart.
    app::Replay otherEnd = parsed;
    // The input is intact and just the expected end is altered, so playback reaches the state of
    // the recorded run, and that state is printed, not the altered text.
    otherEnd.finalDump = "{\"state\":\"GAME_OVER\"}";
    std::ofstream(dataDir + "/other-end.replay", std::ios::binary) << app::WriteReplay(otherEnd);
    Result r = Binary("--replay " + dataDir + "/other-end.replay --headless");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, parsed.finalDump + "\n");
    EXPECT_NE(r.err.find("the replay ended in another state than the recorded run"), std::string::npos) << r.err;
}

TEST_F(ReplayTest, ARecordingThatCannotBeWrittenLeavesTheGameAndItsSaveAsTheyWouldBe) {
    const std::string recorded = dataDir + "/recorded", blocked = dataDir + "/blocked";
    LaterStart(recorded);
    LaterStart(blocked);
    // A plain file under this name stops the folder from being created even for a user with full
    // rights, which a change of permissions would not.
    std::ofstream(blocked + "/replays") << "a file where the folder would go";
    Result a = Play(recorded, GAME), b = Play(blocked, GAME);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(ReadAll(recorded + "/PlayerData.gd"), ReadAll(blocked + "/PlayerData.gd"));
    // Two missing saves would also compare equal, since ReadAll gives an empty string for both;
    // this check rules that out.
    EXPECT_FALSE(ReadAll(recorded + "/PlayerData.gd").empty());
    EXPECT_EQ(Replays(recorded).size(), 1u);
    // The position moves one past each hit, or the search would find the same warning again
    // without end.
    std::string::size_type at = 0;
    int warnings = 0;
    while ((at = b.err.find("Replays: ", at)) != std::string::npos) ++warnings, ++at;
    EXPECT_EQ(warnings, 1) << b.err;
    EXPECT_NE(b.err.find("this run is not recorded, the game goes on"), std::string::npos) << b.err;
}

TEST_F(ReplayTest, OnlyTheNewestRunsAreKeptAndARunWithNoInputIsNot) {
    const std::string folder = dataDir + "/replays";
    fs::create_directories(folder);
    // Worked through: the files are numbered 0 to KEEP + 1, and the run recorded below makes KEEP
    // + 3. Three must go, numbers 0, 1 and 2, which leaves 03 as the oldest.
    const int old = app::ReplayRecorder::KEEP + 2;
    for (int i = 0; i < old; ++i) {
        char name[64];
        // The zero padding makes name order the same as age, as long as there are at most 100
        // files. Their contents are no valid replays, so clearing out cannot depend on reading
        // them.
        std::snprintf(name, sizeof name, "/20260101T0000%02dZ-001.replay", i);
        std::ofstream(folder + name) << "old";
    }
    std::ofstream(folder + "/notes.txt") << "not a replay";
    const app::ReplayStart start = app::ReplayRecorder::CaptureStart(dataDir, 5, "");

    std::string kept;
    {
        app::ReplayRecorder recorder;
        ASSERT_TRUE(recorder.Start(dataDir, start));
        kept = recorder.path();
        // A single tap is enough input for the run to be kept; the idle run below has frames but
        // no input.
        platform.Tap({100, 200});
        recorder.Finish("{}");
    }
    std::vector<std::string> now = Replays(dataDir);
    ASSERT_EQ(now.size(), static_cast<std::size_t>(app::ReplayRecorder::KEEP));
    EXPECT_EQ(now.back(), kept);
    EXPECT_EQ(fs::path(now.front()).filename(), "20260101T000003Z-001.replay") << "the three oldest went";
    EXPECT_TRUE(fs::exists(folder + "/notes.txt"));
    app::Replay replay;
    EXPECT_EQ(app::ReadReplay(kept, replay), "");

    {
        app::ReplayRecorder idle;
        ASSERT_TRUE(idle.Start(dataDir, start));
        platform.StepFrames(3);
        idle.Finish("{}");
        EXPECT_FALSE(fs::exists(idle.path()));
    }
    // One more old replay made room for the idle run, whose own file is gone too, so the count
    // ends one below KEEP.
    EXPECT_EQ(Replays(dataDir).size(), static_cast<std::size_t>(app::ReplayRecorder::KEEP) - 1);
}

// The window's frames have lengths of their own and its input arrives
// between them in any number; the file must give back the very values.
TEST_F(ReplayTest, AWindowsFrameLengthsAndInputComeBackExactly) {
    app::ReplayRecorder recorder;
    ASSERT_TRUE(recorder.Start(dataDir, app::ReplayRecorder::CaptureStart(dataDir, std::nullopt, "")));
    auto& pointers = engine::World::Get().pointers();
    // 1/60 and 1/3 have no finite decimal form, so a file written with too few digits would give
    // back other values. The two equal lengths side by side test how frames are grouped.
    const double lengths[] = {0.0171234567891, 1.0 / 60, 1.0 / 60, 0.1, 1.0 / 3};
    int frame = 0;
    for (double dt : lengths) {
        // Input is queued ahead of the Tick of its frame, and so belongs to that frame's entry in
        // the file.
        if (frame == 1) {
            pointers.Queue({engine::PointerAction::Press, 0, {123.456f, 789.0123f}});
            pointers.QueueScroll({10.5f, 20.25f}, {0, -0.3f});
            engine::Keyboard::QueueKey(engine::Key::Shift, true);
            engine::Keyboard::QueueText("\xc3\xa9 a");
            engine::PointerPolling::QueueMouseMove({1, 2});
            engine::PointerPolling::QueueMouseMove({3.0001f, 4});  // only the last hover of a frame counts
        }
        if (frame == 3) engine::PointerPolling::QueueMouseButton(engine::MouseButton::Right, true, {5, 6});
        engine::World::Get().Tick(engine::InputRecording::FrameDelta(dt));
        ++frame;
    }
    const std::string path = recorder.path();
    recorder.Finish("{\"end\":1}");

    app::Replay replay;
    ASSERT_EQ(app::ReadReplay(path, replay), "");
    EXPECT_EQ(replay.frameCount, 5);
    EXPECT_FALSE(replay.start.seed.has_value());
    EXPECT_EQ(replay.finalDump, "{\"end\":1}");
    std::vector<std::pair<double, int>> frames;
    for (auto& f : replay.frames) frames.emplace_back(f.dt, f.frames);
    // Five frames make four entries, because the second 1/60 frame brings no input and joins the
    // one before it. The comparison is exact, without a tolerance.
    EXPECT_EQ(frames, (std::vector<std::pair<double, int>>{{lengths[0], 1}, {1.0 / 60, 2}, {0.1, 1}, {1.0 / 3, 1}}));
    using Kind = app::ReplayInput::Kind;
    // This is an entry, not a frame: entry 1 covers frames 1 and 2, so the right press of frame 3
    // is found in entry 2.
    const auto& in = replay.frames[1].inputs;
    ASSERT_EQ(in.size(), 5u);
    EXPECT_EQ(in[0].kind, Kind::Press);
    EXPECT_EQ(in[0].pointerId, 0);
    EXPECT_EQ(in[0].position.x, 123.456f);
    EXPECT_EQ(in[0].position.y, 789.0123f);
    EXPECT_EQ(in[1].kind, Kind::Scroll);
    EXPECT_EQ(in[1].delta.y, -0.3f);
    EXPECT_EQ(in[2].key, engine::Key::Shift);
    EXPECT_EQ(in[3].text, "\xc3\xa9 a");
    EXPECT_EQ(in[4].kind, Kind::Hover);
    EXPECT_EQ(in[4].position.x, 3.0001f);
    ASSERT_EQ(replay.frames[2].inputs.size(), 1u);
    EXPECT_EQ(replay.frames[2].inputs[0].kind, Kind::RightPress);

    // Played back, the live keys stay out and the recorded ones go in, frame by frame.
    app::ReplayPlayer player(replay);
    ASSERT_EQ(player.Prepare(), "");
    // Once Prepare has run, a live key is dropped instead of queued, so it cannot mix with the
    // recorded input.
    engine::Keyboard::QueueKey(engine::Key::P, true);
    EXPECT_FALSE(engine::Keyboard::HasQueued());
    // The 0.5 stands for the live clock and has no effect on the result. The first entry holds no
    // input, so the keyboard queue stays empty until the second call brings in the recorded key
    // and text.
    EXPECT_EQ(player.FrameDelta(0.5), lengths[0]);
    EXPECT_FALSE(engine::Keyboard::HasQueued());
    EXPECT_EQ(player.FrameDelta(0.5), 1.0 / 60);
    EXPECT_TRUE(engine::Keyboard::HasQueued());
    // The entry that covers two frames is spent over two calls.
    EXPECT_EQ(player.FrameDelta(0.5), 1.0 / 60);
    EXPECT_EQ(player.FrameDelta(0.5), 0.1);
    EXPECT_EQ(player.FrameDelta(0.5), 1.0 / 3);
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(player.FrameDelta(0.5), 0) << "the end holds still";
}

// The pad model's queue hands its changes to the tap as the keyboard does;
// here the recorder is handed them straight, and playback must put them
// back into the pad model in their frames.
TEST_F(ReplayTest, APadsChangesPlayBackIntoThePadModel) {
    app::ReplayRecorder recorder;
    ASSERT_TRUE(recorder.Start(dataDir, app::ReplayRecorder::CaptureStart(dataDir, 2, "")));
    recorder.PadConnection(3, true);
    platform.StepFrame();
    recorder.PadButtonChange(3, engine::PadButton::DPadLeft, true);
    recorder.PadButtonChange(3, engine::PadButton::Count, true);  // not a button: the model drops it
    // -0.8125 is exactly 13/16, so it has a short text form that can be searched for below.
    recorder.PadAxisChange(3, engine::PadAxis::LeftY, -0.8125f);
    platform.StepFrames(2);
    const std::string path = recorder.path();
    recorder.Finish("{}");
    // The button line is directly followed by the axis line, so the change for Count left nothing
    // in the file. The two equal frames share one step line.
    EXPECT_NE(ReadAll(path).find("\npad 3 DPadLeft down\npad-axis 3 LeftY -0.8125\nstep 2\n"), std::string::npos)
        << ReadAll(path);

    app::Replay replay;
    ASSERT_EQ(app::ReadReplay(path, replay), "");
    app::ReplayPlayer player(replay);
    ASSERT_EQ(player.Prepare(), "");
    player.PlayAll();
    EXPECT_TRUE(engine::Gamepad::IsConnected(3));
    // The press belongs to the second of three frames and playback ends after the third: the
    // button is still held, but the moment of its going down has passed.
    EXPECT_TRUE(engine::Gamepad::GetButton(engine::PadButton::DPadLeft));
    EXPECT_FALSE(engine::Gamepad::GetButtonDown(engine::PadButton::DPadLeft)) << "it went down a frame earlier";
    // The raw value is recorded and the dead zone is applied on reading, so the expected value has
    // to pass through it as well.
    EXPECT_EQ(engine::Gamepad::GetAxis(engine::PadAxis::LeftY), engine::Gamepad::ApplyDeadZone(-0.8125f));
}

}  // namespace
