/*
 * Holds the time-trial and challenge results in memory and moves them to and from a JSON file. The
 * first Get reads the file into g_results, callers change the record through the returned
 * reference, and Save encodes it and writes it out. A file that cannot be read or decoded goes
 * through KeepAside, and fresh results take its place. If moving it fails, g_writable turns false
 * and later saves are refused until Forget resets the state.
 */
#include "persistence/ModeResultsStore.h"

#include <set>

#include "engine/DataFolder.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Statics.h"

namespace game {
namespace {

// Empty means not read yet, which differs from results that were read and hold nothing.
std::optional<ModeResultsData> g_results;
// False once a file we could not use could not be moved aside either.
bool g_writable = true;

const bool kReset = engine::Statics::Register([] { ModeResultsStore::Forget(); });

bool InRange(const engine::Json& v, int low, int high) {
    if (!v.isNumber()) return false;
    const double n = v.asNumber();
    // The bounds are tested first, so the cast to int stays within range. The comparison then
    // refuses fractions: 2.5 becomes 2 and no longer matches.
    return n >= low && n <= high && n == static_cast<double>(static_cast<int>(n));
}

// Keeps a file we cannot use: moved aside, or, failing that, never written.
void KeepAside(const std::string& path, const std::string& tag, const std::string& reason) {
    const std::string moved = engine::DataFolder::MoveAside(path, tag);
    if (moved.empty()) {
        g_writable = false;
        engine::Log::Warning("Mode results could not be read: " + reason +
                             "; the file could not be moved aside, so no result is kept this time");
    } else {
        engine::Log::Warning("Mode results could not be read: " + reason + "; the file was kept as " + moved);
    }
}

ModeResultsData Read() {
    const std::string path = ModeResultsStore::GetFullPath();
    std::string bytes, error;
    switch (engine::DataFolder::ReadFileLimited(path, bytes, ModeResultsStore::MAX_FILE_BYTES, &error)) {
        case engine::ReadStatus::Ok: break;
        // No file yet is the normal first start, so it gives fresh results without a warning.
        case engine::ReadStatus::Missing: return {};
        case engine::ReadStatus::NotRegular:
        case engine::ReadStatus::TooLarge:
        case engine::ReadStatus::Unreadable: KeepAside(path, "unreadable", error); return {};
    }
    std::optional<ModeResultsData> data = ModeResultsStore::Decode(bytes, error);
    if (!data) {
        // The tag tells a file whose content was refused from one that could not be read at all.
        KeepAside(path, "invalid", error);
        return {};
    }
    return *data;
}

}  // namespace

const ChallengeResultData* ModeResultsData::Find(int index) const {
    for (const auto& c : challenges)
        if (c.index == index) return &c;
    return nullptr;
}

// The reference points into the vector. A later call that adds another challenge may move the
// records, so do not hold it across such a call.
ChallengeResultData& ModeResultsData::Get(int index) {
    for (auto& c : challenges)
        if (c.index == index) return c;
    challenges.push_back(ChallengeResultData{});
    challenges.back().index = index;
    return challenges.back();
}

std::string ModeResultsStore::GetFullPath() { return engine::DataFolder::Path() + "/" + FILE_NAME; }

ModeResultsData& ModeResultsStore::Get() {
    // Fresh results after a failed read are kept as well, so the file is not tried again until
    // Forget.
    if (!g_results) g_results = Read();
    return *g_results;
}

void ModeResultsStore::Forget() {
    // Changes not yet saved are lost here.
    g_results.reset();
    g_writable = true;
}

bool ModeResultsStore::Save() {
    if (!g_writable) {
        engine::Log::Warning("Mode results were not saved: an unreadable results file is in the way");
        return false;
    }
    std::string error;
    if (!engine::DataFolder::WriteFileAtomically(GetFullPath(), Encode(Get()), &error)) {
        engine::Log::Warning("Mode results could not be saved: " + error);
        return false;
    }
    return true;
}

// Values are written as they are. Decode accepts 0 to MAX_VALUE, and an index from 1, so callers
// must keep to those ranges for the file to be read back.
std::string ModeResultsStore::Encode(const ModeResultsData& data) {
    engine::Json root = engine::Json::MakeObject();
    root.Set("version", FORMAT_VERSION);
    engine::Json trial = engine::Json::MakeObject();
    trial.Set("bestLevel", data.timeTrialBestLevel);
    trial.Set("games", data.timeTrialGames);
    root.Set("timeTrial", trial);
    engine::Json list = engine::Json::MakeArray();
    for (const auto& c : data.challenges) {
        engine::Json e = engine::Json::MakeObject();
        e.Set("index", c.index);
        e.Set("completed", c.completed);
        e.Set("bestMoves", c.bestMoves);
        e.Set("plays", c.plays);
        list.Push(e);
    }
    root.Set("challenges", list);
    return root.Dump(2) + "\n";
}

std::optional<ModeResultsData> ModeResultsStore::Decode(const std::string& text, std::string& error) {
    std::optional<engine::Json> json = engine::Json::Parse(text, &error);
    if (!json) {
        // The right side is built before the assignment, so the parser's reason is kept behind the
        // new prefix.
        error = "it is not JSON: " + error;
        return std::nullopt;
    }
    const engine::Json& root = *json;
    // Equal bounds make InRange a test for exactly this version. Raising FORMAT_VERSION therefore
    // makes Read move existing files aside unless Decode learns to take the older layout.
    if (!root.isObject() || !InRange(root["version"], FORMAT_VERSION, FORMAT_VERSION)) {
        error = "it is not a version " + std::to_string(FORMAT_VERSION) + " results file";
        return std::nullopt;
    }
    ModeResultsData data;
    const engine::Json& trial = root["timeTrial"];
    if (!trial.isObject() || !InRange(trial["bestLevel"], 0, MAX_VALUE) || !InRange(trial["games"], 0, MAX_VALUE)) {
        error = "timeTrial is not a best level and a count of games";
        return std::nullopt;
    }
    data.timeTrialBestLevel = trial.GetInt("bestLevel");
    data.timeTrialGames = trial.GetInt("games");
    const engine::Json& list = root["challenges"];
    if (!list.isArray() || static_cast<int>(list.size()) > MAX_CHALLENGES) {
        error = "challenges is not a list of at most " + std::to_string(MAX_CHALLENGES);
        return std::nullopt;
    }
    std::set<int> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const engine::Json& e = list[i];
        const std::string where = "challenges[" + std::to_string(i) + "]";
        // The types and ranges are settled before the getters below, which then read whole numbers
        // that fit an int.
        if (!e.isObject() || !InRange(e["index"], 1, MAX_VALUE) || !e["completed"].isBool() ||
            !InRange(e["bestMoves"], 0, MAX_VALUE) || !InRange(e["plays"], 0, MAX_VALUE)) {
            error = where + " is not an index, a completed flag, a best and a count of plays";
            return std::nullopt;
        }
        ChallengeResultData c;
        c.index = e.GetInt("index");
        c.completed = e.GetBool("completed");
        c.bestMoves = e.GetInt("bestMoves");
        c.plays = e.GetInt("plays");
        // A won challenge has its best; an unwon one has none.
        if (c.completed != (c.bestMoves > 0) || !seen.insert(c.index).second) {
            error = where + " contradicts itself or repeats an index";
            // One bad entry refuses the whole file, so Read keeps it aside complete instead of a
            // later save dropping part of it.
            return std::nullopt;
        }
        data.challenges.push_back(c);
    }
    return data;
}

}  // namespace game
