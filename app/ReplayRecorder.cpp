/*
 * Writes a run to a replay file while it is played. CaptureStart gathers the starting conditions;
 * Start opens the file, writes the header and takes the input tap. From then on the tap methods
 * turn input into lines through Add, and FrameBegun records each frame's length. Text gathers in
 * buffer_ and reaches the disk and the running checksum in Flush. Line order carries meaning:
 * input belongs to the frame after it, so pending steps are written before new input. Finish adds
 * the end, while Fail gives up the recording and deletes the file.
 */
#include "app/ReplayRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/PlatformInfo.h"
#include "engine/Screen.h"
#include "engine/Time.h"

#include <fcntl.h>
#include <unistd.h>

namespace app {
namespace {

namespace fs = std::filesystem;
using Kind = ReplayInput::Kind;

// What the game never reads back as its own state: the folder lock, files
// being written or set aside, and what the local server keeps beside them.
bool StartFile(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    // These marks count anywhere in the name, the endings below only at its end: prefs.txt.tmp-1
    // is refused here, a name ending in .sqlite3-wal by -wal.
    for (const char* mark : {".tmp-", ".invalid-", ".unreadable-"})
        if (name.find(mark) != std::string::npos) return false;
    for (const char* end : {".log", ".sqlite3", "-journal", "-wal", "-shm", ReplayRecorder::EXTENSION})
        if (name.size() >= std::strlen(end) && name.compare(name.size() - std::strlen(end), std::string::npos, end) == 0)
            return false;
    return true;
}

// The fixed width, from year down to second, makes sorting by name sorting by time, and UTC keeps
// that order when the local clock changes.
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// The recorded runs in `folder`, oldest first (their names start with the time).
std::vector<fs::path> Recorded(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ReplayRecorder::EXTENSION && it->is_regular_file(ec)) found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

// A partial write goes on from done, and one interrupted by a signal is tried again. A result of 0
// counts as failure, or the loop could spin forever.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

ReplayRecorder::~ReplayRecorder() { Stop(); }

ReplayStart ReplayRecorder::CaptureStart(const std::string& dataFolder, std::optional<std::uint64_t> seed,
                                         const std::string& resources) {
    ReplayStart start;
    start.game = engine::PlatformInfo::version();
    start.seed = seed;
    start.resources = resources;
    start.screenWidth = engine::Screen::width();
    start.screenHeight = engine::Screen::height();
    // The locale picks the game's language; a value the file cannot hold as
    // one word is left out.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value) continue;
        std::string v = value;
        // Without the cast, bytes from 0x80 up would be negative where char is signed and compare
        // below the space, so a non-ASCII value would be dropped.
        if (std::any_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; })) continue;
        start.env.emplace_back(name, v);
    }
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec))
        if (StartFile(it->path().filename().string())) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string bytes;
        switch (engine::DataFolder::ReadFileLimited(dataFolder + "/" + name, bytes, MAX_REPLAY_START_FILE_BYTES)) {
            case engine::ReadStatus::Ok: start.files.emplace_back(name, std::move(bytes)); break;
            case engine::ReadStatus::TooLarge:
                engine::Log::Warning("Replays: " + name + " is too large to keep with the replay; it is left out");
                break;
            default: break;  // a folder or a file that is not the game's
        }
    }
    return start;
}

bool ReplayRecorder::Start(const std::string& dataFolder, const ReplayStart& start) {
    const fs::path folder = fs::path(dataFolder) / FOLDER;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        Fail("cannot make the folder " + folder.string() + (ec ? ": " + ec.message() : ""));
        return false;
    }
    // The newest KEEP - 1 stay beside this one.
    std::vector<fs::path> old = Recorded(folder);
    // Runs before the new file exists, hence KEEP - 1. If KEEP were 10 and 12 runs were found, i +
    // 9 < 12 would hold for 0, 1 and 2, leaving the nine newest. Subtracting from old.size()
    // instead could wrap when few are found.
    for (std::size_t i = 0; i + (KEEP - 1) < old.size(); ++i) fs::remove(old[i], ec);

    const std::string stamp = UtcStamp();
    // O_EXCL refuses an existing name, so runs begun in the same second get -001, -002 and so on
    // instead of overwriting each other. After an error other than EEXIST another number would not
    // help, so the loop ends.
    for (int n = 1; n < 1000 && fd_ < 0; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%03d", n);
        path_ = (folder / (stamp + suffix + EXTENSION)).string();
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        Fail("cannot create " + path_ + ": " + std::strerror(errno));
        return false;
    }
    lastTime_ = engine::Time::unscaledTimeExact();
    screenWidth_ = start.screenWidth;
    screenHeight_ = start.screenHeight;
    Append(ReplayHeader(start));
    Flush();
    // Flush may have failed and closed the file, so the tap is taken only if the recording still
    // runs.
    if (recording()) engine::InputRecording::SetTap(this);
    return recording();
}

void ReplayRecorder::Finish(const std::string& finalDump) {
    if (!recording()) return;
    WriteSteps();
    // The checksum covers every byte before the end line, and some of them still wait in buffer_.
    // A copy takes them in, because the Flush below adds buffer_ to checksum_ itself.
    buffer_ += ReplayEnd(finalDump, frames_, [&] {
        ReplayChecksum sum = checksum_;
        sum.Add(buffer_);
        return sum;
    }());
    if (inputs_ == 0) {
        Stop();
        ::unlink(path_.c_str());
        return;
    }
    Flush();
    Stop();
}

// Can be called twice: fd_ at -1 skips the close. Bytes still in buffer_ are dropped, so whatever
// is to be kept must be flushed first.
void ReplayRecorder::Stop() {
    if (engine::InputRecording::tap() == this) engine::InputRecording::SetTap(nullptr);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
}

// failed_ limits this to one warning. The file is deleted only if this recorder has it open, so a
// failed open never removes another run's file at path_.
void ReplayRecorder::Fail(const std::string& why) {
    if (!failed_)
        engine::Log::Warning("Replays: " + why + "; this run is not recorded, the game goes on");
    failed_ = true;
    if (fd_ >= 0) {
        Stop();
        ::unlink(path_.c_str());  // half a replay cannot be played
    }
}

void ReplayRecorder::Append(const std::string& text) {
    buffer_ += text;
    hoverAt_ = std::string::npos;
}

void ReplayRecorder::Flush() {
    if (fd_ < 0 || buffer_.empty()) return;
    // Room is kept for the final state and the end line.
    if ((written_ += buffer_.size()) > MAX_REPLAY_BYTES - (1u << 20))
        return Fail("the run has grown longer than a replay holds");
    checksum_.Add(buffer_);
    if (!WriteAll(fd_, buffer_)) return Fail("cannot write " + path_ + ": " + std::strerror(errno));
    buffer_.clear();
    framesSinceFlush_ = 0;
}

// Frames of the fixed step are counted, not written one by one: three in a row become one "step
// 3". Other lines must come after this call, or they would land ahead of frames already played.
void ReplayRecorder::WriteSteps() {
    if (pendingSteps_ == 0) return;
    Append(ReplayStepLine(pendingSteps_));
    pendingSteps_ = 0;
}

void ReplayRecorder::Add(const ReplayInput& input) {
    if (!recording()) return;
    WriteSteps();
    ++inputs_;
    // Between two frames only the last hover position counts.
    std::size_t at = buffer_.size();
    // hoverAt_ is where the last line starts if it is a hover for the coming frame, and cutting
    // the buffer there replaces it. Two hovers in a row leave just the second; with a press
    // between them both stay, as Append has reset hoverAt_.
    if (input.kind == Kind::Hover && hoverAt_ != std::string::npos) buffer_.resize(at = hoverAt_);
    Append(ReplayInputLine(input));
    if (input.kind == Kind::Hover) hoverAt_ = at;
}

// Like the other tap methods here it returns true even when nothing is being recorded, so the game
// still gets the input.
bool ReplayRecorder::Pointer(const engine::PointerInput& in) {
    ReplayInput r;
    r.kind = in.action == engine::PointerAction::Press  ? Kind::Press
             : in.action == engine::PointerAction::Move ? Kind::Move
                                                        : Kind::Release;
    r.pointerId = in.pointerId;
    r.position = in.position;
    Add(r);
    return true;
}

bool ReplayRecorder::Scroll(engine::Vector2 position, engine::Vector2 delta) {
    ReplayInput r;
    r.kind = Kind::Scroll;
    r.position = position;
    r.delta = delta;
    Add(r);
    return true;
}

bool ReplayRecorder::PolledButton(engine::MouseButton button, bool down, engine::Vector2 position) {
    // The left button reaches the polled state as the router's pointer -1.
    if (button != engine::MouseButton::Right) return true;
    ReplayInput r;
    r.kind = down ? Kind::RightPress : Kind::RightRelease;
    r.position = position;
    Add(r);
    return true;
}

bool ReplayRecorder::PolledMove(engine::Vector2 position) {
    ReplayInput r;
    r.kind = Kind::Hover;
    r.position = position;
    Add(r);
    return true;
}

bool ReplayRecorder::Key(engine::Key key, bool down) {
    ReplayInput r;
    r.kind = down ? Kind::KeyDown : Kind::KeyUp;
    r.key = key;
    Add(r);
    return true;
}

bool ReplayRecorder::Text(const std::string& text) {
    ReplayInput r;
    r.kind = Kind::Text;
    r.text = text.substr(0, 1024);
    Add(r);
    return true;
}

bool ReplayRecorder::PadConnection(int pad, bool connected) {
    ReplayInput r;
    r.kind = connected ? Kind::PadConnect : Kind::PadDisconnect;
    r.pad = pad;
    Add(r);
    return true;
}

// A button or axis the pad model does not know, it drops; so is it left out here.
bool ReplayRecorder::PadButtonChange(int pad, engine::PadButton button, bool down) {
    if (button < engine::PadButton::A || button >= engine::PadButton::Count) return true;
    ReplayInput r;
    r.kind = down ? Kind::PadDown : Kind::PadUp;
    r.pad = pad;
    r.button = button;
    Add(r);
    return true;
}

bool ReplayRecorder::PadAxisChange(int pad, engine::PadAxis axis, float value) {
    if (axis < engine::PadAxis::LeftX || axis >= engine::PadAxis::Count) return true;
    ReplayInput r;
    r.kind = Kind::PadMove;
    r.pad = pad;
    r.axis = axis;
    // As the pad model keeps it, so the file holds a value it can read back.
    r.value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0;
    Add(r);
    return true;
}

double ReplayRecorder::FrameDelta(double measured) {
    // The count plus one names the frame about to begin, so FrameBegun can tell a length reported
    // for it from a leftover.
    reportedFrame_ = engine::Time::frameCount() + 1;
    reportedDt_ = measured < 0 ? 0 : measured;
    return measured;
}

void ReplayRecorder::FrameBegun() {
    if (!recording()) return;
    ++frames_;
    hoverAt_ = std::string::npos;  // a hover before this frame is this frame's
    // The sum below is compared exactly because now - lastTime_ can differ from 1/60 in its last
    // bits, and the replay would then run with another dt.
    const double now = engine::Time::unscaledTimeExact();
    // The window says how long its frame was; the headless clock's frames
    // are the fixed step, which is what a step of the clock adds up to.
    double dt = reportedFrame_ == engine::Time::frameCount() ? reportedDt_
                : lastTime_ + REPLAY_STEP == now                ? REPLAY_STEP
                                                                : now - lastTime_;
    lastTime_ = now;
    // The size line goes in before this frame's length, so it holds from this frame on. It
    // bypasses Add, so a resize alone does not raise inputs_ and Finish still discards the run.
    if (engine::Screen::width() != screenWidth_ || engine::Screen::height() != screenHeight_) {
        screenWidth_ = engine::Screen::width();
        screenHeight_ = engine::Screen::height();
        ReplayInput r;
        r.kind = Kind::Screen;
        r.width = screenWidth_;
        r.height = screenHeight_;
        WriteSteps();
        Append(ReplayInputLine(r));
    }
    if (dt == REPLAY_STEP) {
        ++pendingSteps_;
    } else {
        WriteSteps();
        Append(ReplayFrameLine(dt));
    }
    // Steps still pending are not in buffer_, so a quiet stretch reaches the file only once
    // another line or Finish writes them out.
    if (buffer_.size() >= FLUSH_BYTES || ++framesSinceFlush_ >= FLUSH_FRAMES) Flush();
}

}  // namespace app
