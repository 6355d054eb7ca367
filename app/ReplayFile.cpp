/*
 * Turns a recorded run into text lines and back. WriteReplay strings together the header, the
 * inputs ahead of the frames they belong to, and a closing `final` and `end` pair; ReadReplay
 * loads a file of limited size and hands it to ParseReplay. That checks the format line, the end
 * line and the checksum before ParseBody reads the rest, then the frame count and the game
 * version. Both directions share the name tables here, so a line's words and their order must
 * change in the writer and the parser together. Parsing mistakes travel as LineError and come out
 * as a returned message; an empty one means the run is good.
 */
#include "app/ReplayFile.h"

#include <charconv>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/DataFolder.h"
#include "engine/compat/ToChars.h"
#include "engine/PlatformInfo.h"

namespace app {
namespace {

using Kind = ReplayInput::Kind;

// Every key by the name written for it; one not here is written as its number.
const std::pair<engine::Key, const char*> KEY_NAMES[] = {
    {engine::Key::Unknown, "Unknown"}, {engine::Key::Escape, "Escape"}, {engine::Key::Enter, "Enter"},
    {engine::Key::Space, "Space"},     {engine::Key::Backspace, "Backspace"}, {engine::Key::Tab, "Tab"},
    {engine::Key::Left, "Left"},       {engine::Key::Right, "Right"},   {engine::Key::Up, "Up"},
    {engine::Key::Down, "Down"},       {engine::Key::Shift, "Shift"},
};

// KeyUp and PadUp are left out on purpose of the lookup: they share the words `key` and `pad` with
// their down kinds. ParseInput picks between the two from the line's last word, and
// ReplayInputLine writes those words itself.
const std::pair<Kind, const char*> INPUT_NAMES[] = {
    {Kind::Press, "press"},           {Kind::Move, "move"},    {Kind::Release, "release"},
    {Kind::Scroll, "scroll"},         {Kind::RightPress, "right-press"},
    {Kind::RightRelease, "right-release"}, {Kind::Hover, "hover"}, {Kind::KeyDown, "key"},
    {Kind::Text, "text"},             {Kind::Screen, "screen"},
    {Kind::PadConnect, "pad-connect"}, {Kind::PadDisconnect, "pad-disconnect"}, {Kind::PadDown, "pad"},
    {Kind::PadMove, "pad-axis"},
};

// In the order of engine::PadButton and engine::PadAxis.
const char* const PAD_BUTTONS[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick",
                                   "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
const char* const PAD_AXES[] = {"LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};
// Reading casts a table index to the enum, and writing indexes the table by the enum, so a table
// of another length would misname or overrun. The asserts compare lengths only; the order has to
// be kept by hand.
static_assert(std::size(PAD_BUTTONS) == static_cast<std::size_t>(engine::PadButton::Count));
static_assert(std::size(PAD_AXES) == static_cast<std::size_t>(engine::PadAxis::Count));

// ParseBody tests the running total after each addition, so it can reach at most 2,000,000,000 +
// 100,000,000 before the parse fails, which still fits a signed 32-bit number.
constexpr int MAX_STEP_FRAMES = 100'000'000;
constexpr long long MAX_FRAMES = 2'000'000'000;
constexpr float MAX_COORDINATE = 1e6f;
constexpr std::size_t MAX_TEXT_BYTES = 1024;
constexpr std::size_t MAX_START_FILES = 64;

// Works in the value's own type, so a float coordinate is written as a float and a frame's DT as a
// double. A failed conversion still yields a word, because a missing one would make NeedWords
// refuse the line on reading.
template <typename T> std::string Shortest(T value) {
    char buffer[64];
    auto [end, ec] = engine::ToChars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

std::string Point(engine::Vector2 p) { return Shortest(p.x) + " " + Shortest(p.y); }

const char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters, with `=` in the places a short last group leaves empty: "Hi"
// is 48 69 in hex and comes out as "SGk=". No bytes give no lines at all, which ParseBody expects
// of a file of size 0.
std::string Base64Lines(const std::string& bytes) {
    std::string out, line;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        line += BASE64[(n >> 18) & 63];
        line += BASE64[(n >> 12) & 63];
        line += i + 1 < bytes.size() ? BASE64[(n >> 6) & 63] : '=';
        line += i + 2 < bytes.size() ? BASE64[n & 63] : '=';
        // 76 characters are 19 whole groups, or 57 bytes, so a line never splits a group and
        // DecodeBase64 can take each one alone.
        if (line.size() >= 76) out += line + "\n", line.clear();
    }
    if (!line.empty()) out += line + "\n";
    return out;
}

// Appends the bytes of one base64 line; false when it is not base64.
bool DecodeBase64(const std::string& line, std::string& out) {
    // An empty line counts as a mistake here, unlike elsewhere in the body, where empty lines are
    // skipped.
    if (line.empty() || line.size() % 4 != 0) return false;
    for (std::size_t i = 0; i < line.size(); i += 4) {
        std::uint32_t n = 0;
        int pad = 0;
        for (int j = 0; j < 4; ++j) {
            char c = line[i + j];
            // strchr also matches the terminating zero of BASE64, so the `!c` test below is what
            // turns away a zero byte. The `pad` test there refuses a letter after an `=`.
            const char* at = c == '=' ? nullptr : std::strchr(BASE64, c);
            if (c == '=') {
                // Padding only at the very end, and only in the last two places.
                if (j < 2 || i + 4 != line.size()) return false;
                ++pad;
            } else if (!at || !c || pad) {
                return false;
            }
            // A padding place shifts in six zero bits to keep the others aligned, and the bytes
            // made from it are then dropped: "SGk=" has one, so two bytes are appended.
            n = (n << 6) | (at ? static_cast<std::uint32_t>(at - BASE64) : 0);
        }
        out += static_cast<char>((n >> 16) & 255);
        if (pad < 2) out += static_cast<char>((n >> 8) & 255);
        if (pad < 1) out += static_cast<char>(n & 255);
    }
    return true;
}

// Typed text may hold spaces or line breaks, which would split the line; as hex it stays one word.
// The unsigned loop variable keeps bytes from 0x80 up from giving a negative index.
std::string Hex(const std::string& bytes) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) out += DIGITS[c >> 4], out += DIGITS[c & 15];
    return out;
}

// Thrown by the parsing helpers with a bare message, given its line number in ParseBody, and
// turned into the returned text in ParseReplay. It does not derive from std::exception, so a
// helper called outside that path needs its own catch for this type.
class LineError {
public:
    explicit LineError(std::string m) : message(std::move(m)) {}
    std::string message;
};

// from_chars takes no leading space or plus sign and reports overflow as an error; comparing `ptr`
// with the end refuses leftovers such as "12x". Both bounds are inclusive.
template <typename T> T Whole(const std::string& text, T low, T high, const char* what) {
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value < low || value > high)
        throw LineError(std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not '" + text + "'");
    return value;
}

// Also reads pad axis values, which ParseInput then narrows to -1 to 1. The isfinite test is
// needed because from_chars style parsing can accept "nan", and a NaN would pass the size
// comparison.
float Coordinate(const std::string& text, const char* what) {
    float value = 0;
    auto [ptr, ec] = engine::FromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value) ||
        std::fabs(value) > MAX_COORDINATE)
        throw LineError(std::string(what) + " must be a number within a million, not '" + text + "'");
    return value;
}

// Tries the table, then a single capital letter, then a single digit, and last a raw code. So "7"
// is the digit key and "40" is key code 40. The arithmetic relies on the enum running without gaps
// from A and from Digit0.
engine::Key KeyFromName(const std::string& name) {
    for (auto& [key, n] : KEY_NAMES)
        if (name == n) return key;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<engine::Key>(static_cast<int>(engine::Key::A) + (name[0] - 'A'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<engine::Key>(static_cast<int>(engine::Key::Digit0) + (name[0] - '0'));
    return static_cast<engine::Key>(Whole<int>(name, 0, 255, "a key"));
}

// Two digits make one byte: "4a" gives 0x4a. In "4g" the conversion stops after one digit without
// an error, so the `ptr` test is what refuses it. The message spells out the limit and must follow
// MAX_TEXT_BYTES.
std::string FromHex(const std::string& text) {
    if (text.size() % 2 != 0 || text.size() / 2 > MAX_TEXT_BYTES) throw LineError("text must be hex of at most 1024 bytes");
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (ec != std::errc() || ptr != text.data() + i + 2) throw LineError("text must be hex, not '" + text + "'");
        out += static_cast<char>(value);
    }
    return out;
}

// The position in the table is the enum value, so reordering a table would silently change which
// button or axis a recorded line means.
template <typename E, std::size_t N> E Named(const char* const (&names)[N], const std::string& name, const char* what) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<E>(i);
    throw LineError(std::string("no pad ") + what + " named '" + name + "'");
}

// `n` counts the words after the line's name, and extra words fail as well as missing ones. Once
// it returns, words[1] to words[n] exist, which the indexing in its callers depends on.
void NeedWords(const std::vector<std::string>& words, std::size_t n, const char* usage) {
    if (words.size() != n + 1) throw LineError(std::string("expected: ") + usage);
}

// Needs at least one word; ParseBody skips blank lines before calling. The table gives the kind
// that selects the case, and for keys and pad buttons the last word then settles down or up. Any
// mistake throws LineError without a line number.
ReplayInput ParseInput(const std::vector<std::string>& w) {
    ReplayInput in;
    const std::string& name = w[0];
    bool known = false;
    for (auto& [kind, n] : INPUT_NAMES)
        if (name == n) in.kind = kind, known = true;
    if (!known) throw LineError("unknown line '" + name + "'");
    switch (in.kind) {
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
            NeedWords(w, 3, "press|move|release X Y ID");
            in.position = {Coordinate(w[1], "X"), Coordinate(w[2], "Y")};
            in.pointerId = Whole<int>(w[3], -1, 31, "ID");
            break;
        case Kind::Scroll:
            NeedWords(w, 4, "scroll X Y DX DY");
            in.position = {Coordinate(w[1], "X"), Coordinate(w[2], "Y")};
            in.delta = {Coordinate(w[3], "DX"), Coordinate(w[4], "DY")};
            break;
        case Kind::RightPress:
        case Kind::RightRelease:
        case Kind::Hover:
            NeedWords(w, 2, "right-press|right-release|hover X Y");
            in.position = {Coordinate(w[1], "X"), Coordinate(w[2], "Y")};
            break;
        case Kind::KeyDown:
        case Kind::KeyUp:
            NeedWords(w, 2, "key NAME down|up");
            in.key = KeyFromName(w[1]);
            if (w[2] != "down" && w[2] != "up") throw LineError("key NAME must be followed by down or up");
            in.kind = w[2] == "down" ? Kind::KeyDown : Kind::KeyUp;
            break;
        case Kind::Text:
            NeedWords(w, 1, "text HEX");
            in.text = FromHex(w[1]);
            break;
        // The same reader serves two places: the header's starting size, where ParseBody copies
        // the width and height out, and a size change during the run.
        case Kind::Screen:
            NeedWords(w, 2, "screen WIDTH HEIGHT");
            in.width = Whole<int>(w[1], 1, 16384, "WIDTH");
            in.height = Whole<int>(w[2], 1, 16384, "HEIGHT");
            break;
        case Kind::PadConnect:
        case Kind::PadDisconnect:
            NeedWords(w, 1, "pad-connect|pad-disconnect ID");
            in.pad = Whole<int>(w[1], -1, 1'000'000, "ID");
            break;
        case Kind::PadDown:
        case Kind::PadUp:
            NeedWords(w, 3, "pad ID BUTTON down|up");
            in.pad = Whole<int>(w[1], -1, 1'000'000, "ID");
            in.button = Named<engine::PadButton>(PAD_BUTTONS, w[2], "button");
            if (w[3] != "down" && w[3] != "up") throw LineError("pad ID BUTTON must be followed by down or up");
            in.kind = w[3] == "down" ? Kind::PadDown : Kind::PadUp;
            break;
        case Kind::PadMove:
            NeedWords(w, 3, "pad-axis ID AXIS VALUE");
            in.pad = Whole<int>(w[1], -1, 1'000'000, "ID");
            in.axis = Named<engine::PadAxis>(PAD_AXES, w[2], "axis");
            in.value = Coordinate(w[3], "VALUE");
            if (in.value < -1 || in.value > 1) throw LineError("VALUE must be from -1 to 1");
            break;
    }
    return in;
}

// Separators and the two dot names would point at another folder. The space is refused with the
// control characters because the `file` line is split at whitespace. The cast to unsigned lets
// bytes from 0x80 up through, which as negative chars would fail the comparison.
bool PlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return false;
    return true;
}

// Runs of whitespace count as one break and a blank line gives no words, so callers test for empty
// before reading the first word.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The lines after the format line and before `end`, in order.
void ParseBody(const std::vector<std::string>& lines, Replay& out) {
    // Starts at 1 because ParseReplay has already checked the format line. `fail` holds `i` by
    // reference, so its message counts from one as an editor does and follows `i` while a file's
    // base64 lines are being read.
    std::size_t i = 1;
    auto fail = [&](const std::string& message) { throw LineError("line " + std::to_string(i + 1) + ": " + message); };
    bool begun = false, sawGame = false, sawSeed = false;
    // Inputs wait here until the next `step` or `frame` line takes them, so a recorded input
    // belongs to the frames written after it.
    std::vector<ReplayInput> pending;
    std::size_t startBytes = 0;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '#') continue;
        try {
            // Looked for before the line is split into words, since the dump is kept exactly as
            // written, spaces included.
            if (line.rfind("final ", 0) == 0) {
                if (!begun) fail("the final state comes after begin");
                out.finalDump = line.substr(6);
                if (i + 1 != lines.size()) fail("the final state is the last line before end");
                continue;
            }
            std::vector<std::string> w = Words(line);
            if (w.empty()) continue;
            // The header lines may come in any order as long as `begin` is last and both `game`
            // and `seed` came before it. After `begin` these words are no longer header lines, and
            // `screen` becomes an input.
            if (!begun) {
                if (w[0] == "game") {
                    NeedWords(w, 1, "game VERSION");
                    out.start.game = w[1], sawGame = true;
                } else if (w[0] == "seed") {
                    NeedWords(w, 1, "seed default|N");
                    // "default" leaves the seed unset, which differs from 0: that is a seed like
                    // any other.
                    if (w[1] != "default")
                        out.start.seed = Whole<std::uint64_t>(w[1], 0, UINT64_MAX, "the seed");
                    sawSeed = true;
                } else if (w[0] == "screen") {
                    ReplayInput size = ParseInput(w);
                    out.start.screenWidth = size.width;
                    out.start.screenHeight = size.height;
                } else if (w[0] == "resources") {
                    out.start.resources = line.substr(10);
                } else if (w[0] == "env") {
                    if (w.size() < 2 || w.size() > 3) fail("expected: env NAME [VALUE]");
                    // A missing third word means an empty value, matching ReplayHeader, which
                    // writes just the name in that case.
                    out.start.env.emplace_back(w[1], w.size() == 3 ? w[2] : "");
                } else if (w[0] == "file") {
                    NeedWords(w, 2, "file NAME BYTES");
                    if (!PlainFileName(w[1])) fail("a start file is named by a plain file name, not '" + w[1] + "'");
                    auto size = Whole<std::size_t>(w[2], 0, MAX_REPLAY_START_FILE_BYTES, "BYTES");
                    // Checked before any decoding: the count first, so a 65th file is refused,
                    // then the total of the stated sizes over all the files so far.
                    if (out.start.files.size() == MAX_START_FILES || (startBytes += size) > MAX_REPLAY_BYTES)
                        fail("more start files than a data folder holds");
                    std::string bytes;
                    // Takes lines until the stated size is reached. A file of 100 bytes as
                    // Base64Lines writes it is one line of 57 bytes and one of 43. The last line
                    // can overshoot the size, hence the exact comparison after the loop.
                    while (bytes.size() < size) {
                        if (++i == lines.size() || !DecodeBase64(lines[i], bytes)) fail("the file's bytes are not whole base64 lines");
                    }
                    if (bytes.size() != size) fail("the file's bytes are not the size it says");
                    out.start.files.emplace_back(w[1], std::move(bytes));
                } else if (w[0] == "begin") {
                    NeedWords(w, 0, "begin");
                    if (!sawGame || !sawSeed) fail("begin comes after the game and seed lines");
                    begun = true;
                } else {
                    fail("unknown line '" + w[0] + "' before begin");
                }
                continue;
            }
            if (w[0] == "step" || w[0] == "frame") {
                ReplayFrames frames;
                frames.inputs = std::move(pending);
                // A moved-from vector holds unspecified contents, so it is cleared before it
                // collects the next frame's inputs.
                pending.clear();
                if (w[0] == "step") {
                    NeedWords(w, 1, "step N");
                    frames.frames = Whole<int>(w[1], 1, MAX_STEP_FRAMES, "N");
                } else {
                    NeedWords(w, 1, "frame DT");
                    double dt = -1;
                    auto [ptr, ec] = engine::FromChars(w[1].data(), w[1].data() + w[1].size(), dt);
                    // Written as a negated range so that NaN fails too: both comparisons are false
                    // for it.
                    if (ec != std::errc() || ptr != w[1].data() + w[1].size() || !(dt >= 0 && dt <= 10))
                        fail("DT must be seconds from 0 to 10, not '" + w[1] + "'");
                    frames.dt = dt;
                }
                if ((out.frameCount += frames.frames) > MAX_FRAMES) fail("more frames than a run can have");
                out.frames.push_back(std::move(frames));
            } else {
                pending.push_back(ParseInput(w));
            }
        } catch (const LineError& e) {
            if (e.message.rfind("line ", 0) == 0) throw;
            fail(e.message);
        }
    }
    if (!begun) throw LineError("it has no begin line");
    if (out.finalDump.empty()) throw LineError("it has no final state");
    // Input queued after the last frame never reached the game: nothing to play.
}

}  // namespace

// The sum carries over between calls, so adding text in pieces gives the same result as adding it
// at once. ReplayEnd relies on this to continue a sum begun over the earlier lines.
void ReplayChecksum::Add(const std::string& bytes) {
    for (unsigned char c : bytes) hash_ = (hash_ ^ c) * 0x100000001b3ull;
}

// Always sixteen lower-case digits with leading zeros, plus the terminator in the buffer.
// ParseReplay compares the text, not the number, so this form is part of the file format.
std::string ReplayChecksum::Hex() const {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash_));
    return buffer;
}

// The counterpart of KeyFromName, trying the table, letters and digits in the same order; a new
// name goes in KEY_NAMES and then serves both.
std::string KeyName(engine::Key key) {
    for (auto& [k, n] : KEY_NAMES)
        if (k == key) return n;
    int code = static_cast<int>(key);
    if (code >= static_cast<int>(engine::Key::A) && code <= static_cast<int>(engine::Key::Z))
        return std::string(1, static_cast<char>('A' + code - static_cast<int>(engine::Key::A)));
    if (code >= static_cast<int>(engine::Key::Digit0) && code <= static_cast<int>(engine::Key::Digit9))
        return std::string(1, static_cast<char>('0' + code - static_cast<int>(engine::Key::Digit0)));
    return std::to_string(code);
}

// The format line has to be first, since ParseReplay looks for it at the very start, and `begin`
// has to close the header. The `#` line is for people and is skipped on reading.
std::string ReplayHeader(const ReplayStart& start) {
    std::string out = std::string(REPLAY_MAGIC) + " " + std::to_string(REPLAY_FORMAT) + "\n";
    out += "# A recorded run of Dyeworks: dyeworks --replay FILE [--headless] plays it.\n";
    out += "game " + start.game + "\n";
    out += "seed " + (start.seed ? std::to_string(*start.seed) : std::string("default")) + "\n";
    if (!start.resources.empty()) out += "resources " + start.resources + "\n";
    out += "screen " + std::to_string(start.screenWidth) + " " + std::to_string(start.screenHeight) + "\n";
    for (auto& [name, value] : start.env) out += "env " + name + (value.empty() ? "" : " " + value) + "\n";
    for (auto& [name, bytes] : start.files)
        out += "file " + name + " " + std::to_string(bytes.size()) + "\n" + Base64Lines(bytes);
    out += "begin\n";
    return out;
}

// Writes the words in the order ParseInput reads them, with the line break included. For KeyUp and
// PadUp the lookup finds nothing and `name` stays empty, which is why their cases spell the word
// out.
std::string ReplayInputLine(const ReplayInput& in) {
    const char* name = "";
    for (auto& [kind, n] : INPUT_NAMES)
        if (kind == in.kind) name = n;
    switch (in.kind) {
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
            return std::string(name) + " " + Point(in.position) + " " + std::to_string(in.pointerId) + "\n";
        case Kind::Scroll: return "scroll " + Point(in.position) + " " + Point(in.delta) + "\n";
        case Kind::RightPress:
        case Kind::RightRelease:
        case Kind::Hover: return std::string(name) + " " + Point(in.position) + "\n";
        case Kind::KeyDown: return "key " + KeyName(in.key) + " down\n";
        case Kind::KeyUp: return "key " + KeyName(in.key) + " up\n";
        case Kind::Text: return "text " + Hex(in.text) + "\n";
        case Kind::Screen: return "screen " + std::to_string(in.width) + " " + std::to_string(in.height) + "\n";
        case Kind::PadConnect:
        case Kind::PadDisconnect: return std::string(name) + " " + std::to_string(in.pad) + "\n";
        case Kind::PadDown:
        case Kind::PadUp:
            // The button and the axis index the tables directly, so they must be real values below
            // Count.
            return "pad " + std::to_string(in.pad) + " " + PAD_BUTTONS[static_cast<int>(in.button)] +
                   (in.kind == Kind::PadDown ? " down\n" : " up\n");
        case Kind::PadMove:
            return "pad-axis " + std::to_string(in.pad) + " " + PAD_AXES[static_cast<int>(in.axis)] + " " +
                   Shortest(in.value) + "\n";
    }
    return "";
}

std::string ReplayStepLine(int frames) { return "step " + std::to_string(frames) + "\n"; }
std::string ReplayFrameLine(double dt) { return "frame " + Shortest(dt) + "\n"; }

// Works on a copy, leaving the caller's running sum as it was. The `final` line is part of the sum
// and the `end` line is not, just as ParseReplay computes it. The dump must be a single line, or
// its remainder would be read as further lines.
std::string ReplayEnd(const std::string& finalDump, long long frameCount, const ReplayChecksum& before) {
    ReplayChecksum sum = before;
    std::string final = "final " + finalDump + "\n";
    sum.Add(final);
    return final + "end " + std::to_string(frameCount) + " " + sum.Hex() + "\n";
}

std::string WriteReplay(const Replay& replay) {
    std::string out = ReplayHeader(replay.start);
    long long frames = 0;
    for (const ReplayFrames& f : replay.frames) {
        for (const ReplayInput& in : f.inputs) out += ReplayInputLine(in);
        // An exact comparison: a dt that differs at all from REPLAY_STEP goes out as a `frame`
        // line. That line carries no count, so such an entry must stand for one frame, or the
        // total on the end line will not match on reading.
        out += f.dt == REPLAY_STEP ? ReplayStepLine(f.frames) : ReplayFrameLine(f.dt);
        frames += f.frames;
    }
    ReplayChecksum sum;
    sum.Add(out);
    return out + ReplayEnd(replay.finalDump, frames, sum);
}

// `out` is reset first and may be partly filled when a message comes back. The format is judged
// before the end line and checksum, so a file in another format is reported as that and not as
// damaged.
std::string ParseReplay(const std::string& bytes, const std::string& name, Replay& out) {
    out = Replay{};
    const std::string damaged = "the replay " + name + " is damaged: ";
    std::size_t firstBreak = bytes.find('\n');
    // Limits the look to 64 bytes, which also covers a file with no line break at all, where
    // `firstBreak` is the largest possible value.
    const std::string first = bytes.substr(0, std::min(firstBreak, std::size_t{64}));
    const std::string magic = std::string(REPLAY_MAGIC) + " ";
    if (first.rfind(magic, 0) != 0) return name + " is not a Dyeworks replay (it does not start with '" + magic + "N')";
    int format = 0;
    const std::string number = first.substr(magic.size());
    // The number must fill the rest of the line, so a first line ending in a carriage return is
    // refused here.
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), format);
    if (ec != std::errc() || ptr != number.data() + number.size() || format < 1)
        return damaged + "its first line names no format";
    if (format != REPLAY_FORMAT)
        return "the replay " + name + " is in format " + std::to_string(format) + "; this dyeworks plays format " +
               std::to_string(REPLAY_FORMAT) + " only";

    // The end line closes the file: without it the game that wrote it was
    // stopped before it finished; with it, the checksum says every byte
    // before it is as written.
    if (bytes.empty() || bytes.back() != '\n') return damaged + "it stops before its end line (cut short)";
    // Starting two from the end steps over the last line break and finds the one before the end
    // line. In "a\nend\n" that is index 1, so the end line starts at 2. The prefix checked above
    // guarantees enough bytes for the subtraction.
    std::size_t endAt = bytes.rfind('\n', bytes.size() - 2);
    endAt = endAt == std::string::npos ? 0 : endAt + 1;
    std::vector<std::string> end = Words(bytes.substr(endAt));
    if (end.size() != 3 || end[0] != "end") return damaged + "it stops before its end line (cut short)";
    ReplayChecksum sum;
    sum.Add(bytes.substr(0, endAt));
    if (end[2] != sum.Hex()) return damaged + "its checksum does not match its contents";

    std::vector<std::string> lines;
    std::istringstream in(bytes.substr(0, endAt));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    try {
        ParseBody(lines, out);
        // The end line is outside the checksum, so its count gets a check of its own. It is
        // compared as text, which means "007" does not match 7.
        if (std::to_string(out.frameCount) != end[1]) throw LineError("its end line counts other frames than it has");
    } catch (const LineError& e) {
        return damaged + e.message;
    }
    const std::string ours = engine::PlatformInfo::version();
    // Comes last, so a mismatch is reported only for a file that is otherwise whole; `out` then
    // holds the complete run even though a message is returned. The versions must be equal as
    // text.
    if (out.start.game != ours)
        return "the replay " + name + " was recorded by dyeworks " + out.start.game + "; this is dyeworks " + ours +
               ", whose games may not play the same";
    return "";
}

// Gives each read failure its own message with the path in it. Nothing is parsed unless the whole
// file was read within the limit, and `out` is left untouched when reading fails.
std::string ReadReplay(const std::string& path, Replay& out) {
    std::string bytes, error;
    switch (engine::DataFolder::ReadFileLimited(path, bytes, MAX_REPLAY_BYTES, &error)) {
        case engine::ReadStatus::Ok: break;
        case engine::ReadStatus::Missing: return "cannot read the replay " + path + ": there is no such file";
        case engine::ReadStatus::NotRegular: return "the replay " + path + " is not a regular file";
        case engine::ReadStatus::TooLarge:
            // Shifting by 20 divides by 1,048,576, turning the byte limit into whole megabytes for
            // the message.
            return "the replay " + path + " is larger than " + std::to_string(MAX_REPLAY_BYTES >> 20) +
                   " MB, more than a recorded run holds";
        case engine::ReadStatus::Unreadable:
            return "cannot read the replay " + path + (error.empty() ? "" : ": " + error);
    }
    return ParseReplay(bytes, path, out);
}

}  // namespace app
