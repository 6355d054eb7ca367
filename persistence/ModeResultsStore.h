#pragma once
// The results of the time-trial and challenge games, in their own file,
// ModeResults.json in the data folder, apart from the saved classic game.
// Written as safely as the saved game: the whole file at once through a
// temporary file and a rename, read only up to a bound, and a file that
// cannot be read or makes no sense is moved aside; if even that fails the
// store stops writing for the run rather than replace the player's file.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace game {

class ChallengeResultData {
public:
    int index = 0;
    bool completed = false;
    int bestMoves = 0;  // fewest moves of a won game; 0 until one is won
    int plays = 0;
};

class ModeResultsData {
public:
    int timeTrialBestLevel = 0;
    int timeTrialGames = 0;
    std::vector<ChallengeResultData> challenges;

    // The record of that challenge, or null.
    const ChallengeResultData* Find(int index) const;
    // The record of that challenge, made when missing.
    ChallengeResultData& Get(int index);
};

class ModeResultsStore {
public:
    static constexpr const char* FILE_NAME = "ModeResults.json";
    static constexpr int FORMAT_VERSION = 1;
    // A real file is well under a kilobyte.
    static constexpr std::size_t MAX_FILE_BYTES = 64 * 1024;
    static constexpr int MAX_VALUE = 1000000;
    static constexpr int MAX_CHALLENGES = 1000;

    static std::string GetFullPath();
    // Read on first use; fresh results when there is no usable file.
    static ModeResultsData& Get();
    // Writes the results; false (with a warning) when the write failed or
    // the store keeps off a file it could not move aside.
    static bool Save();
    // Forgets what was read, so the next Get reads the file again.
    static void Forget();

    static std::string Encode(const ModeResultsData& data);
    // The results, or nothing with the reason in `error`.
    static std::optional<ModeResultsData> Decode(const std::string& text, std::string& error);
};

}  // namespace game
