#pragma once
// Records the run being played into the data folder's replays/ folder, one
// file a run, the last KEEP runs kept.
//
// The unit is a whole run of the program, not each game within it: at the
// start of a run the game depends only on the seed and the files it reads
// from the data folder, which can be copied whole; a game started later in
// the run starts from everything before it (the screen's objects and their
// animations, the routines, the random draws the menu made), which cannot.
// So a run that plays three games is one replay of all three.
//
// Input is kept as the platform queues it, line by line in a buffer that
// goes to the file every FLUSH_BYTES or FLUSH_FRAMES (a write to the page
// cache, no flush to disk: a replay is not worth a stall), and at the end.
// Only the replays folder is written. A failure is logged once and the game
// goes on unrecorded.
#include <string>

#include "app/ReplayFile.h"
#include "engine/InputRecording.h"

namespace app {

class ReplayRecorder : public engine::InputTap {
public:
    static constexpr int KEEP = 20;
    static constexpr const char* FOLDER = "replays";
    static constexpr const char* EXTENSION = ".replay";
    static constexpr std::size_t FLUSH_BYTES = 64u << 10;
    static constexpr int FLUSH_FRAMES = 30 * 60;

    ReplayRecorder() = default;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;
    ~ReplayRecorder() override;

    // What a run in `dataFolder` starts from: the seed, the resources
    // folder, the locale, the screen size and the data folder's files (not
    // the lock, temporary or set-aside files, logs or databases).
    static ReplayStart CaptureStart(const std::string& dataFolder, std::optional<std::uint64_t> seed,
                                    const std::string& resources);

    // Opens a new file in `dataFolder`/replays, trims the folder to the
    // newest KEEP runs, writes the start and taps the engine's input.
    // False (logged) when it cannot; the game then runs unrecorded.
    bool Start(const std::string& dataFolder, const ReplayStart& start);
    // Writes the final state and the end line and closes the file. A run
    // with no input at all played nothing worth keeping: its file goes.
    void Finish(const std::string& finalDump);
    bool recording() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // engine::InputTap
    bool Pointer(const engine::PointerInput& input) override;
    bool Scroll(engine::Vector2 position, engine::Vector2 delta) override;
    bool PolledButton(engine::MouseButton button, bool down, engine::Vector2 position) override;
    bool PolledMove(engine::Vector2 position) override;
    bool Key(engine::Key key, bool down) override;
    bool Text(const std::string& text) override;
    bool PadConnection(int pad, bool connected) override;
    bool PadButtonChange(int pad, engine::PadButton button, bool down) override;
    bool PadAxisChange(int pad, engine::PadAxis axis, float value) override;
    void FrameBegun() override;
    double FrameDelta(double measured) override;

private:
    void Add(const ReplayInput& input);
    void Append(const std::string& text);
    void WriteSteps();
    void Flush();
    void Fail(const std::string& why);
    void Stop();

    int fd_ = -1;
    std::string path_;
    std::string buffer_;
    ReplayChecksum checksum_;
    std::size_t written_ = 0;
    long long frames_ = 0;
    long long inputs_ = 0;
    int pendingSteps_ = 0;       // 1/60 s frames begun and not yet written
    int framesSinceFlush_ = 0;
    double lastTime_ = 0;        // the clock's unscaled time at the last frame
    int reportedFrame_ = -1;     // the frame the window said the length of
    double reportedDt_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    std::size_t hoverAt_ = std::string::npos;  // where the buffer's last line, a hover, starts
    bool failed_ = false;
};

}  // namespace app
