#pragma once
// The challenges the game ships: fixed boards and pipelines with a goal,
// read from Challenges/Challenges. Each entry is authored for the board
// size the file names; one that could never be played (a board of the
// wrong size, an unknown card, a goal it meets before the first move or
// cannot be met at all) is named in a warning and left out.
#include <memory>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "flow/GameModes.h"

namespace game {

class ChallengesModel {
public:
    static constexpr const char* ChallengesFilePath = "Challenges/Challenges";
    // Bounds that keep a hostile list small.
    static constexpr int MAX_CHALLENGES = 64;
    static constexpr int MAX_PIPELINE = 64;
    static constexpr int MAX_SIDE = 16;

    // Read on first use, in the file's order.
    static const std::vector<std::shared_ptr<ChallengeGameData>>& GetChallenges();
    // The challenge of that index, or null.
    static std::shared_ptr<ChallengeGameData> GetChallenge(int index);
    // The board the challenges are authored for.
    static int rows();
    static int columns();

    struct ReadResult {
        int rows = 0;
        int columns = 0;
        std::vector<std::shared_ptr<ChallengeGameData>> challenges;
        std::vector<std::string> problems;  // one line per entry left out
    };
    static ReadResult Read(const engine::Json& root);

    // One cell or pipeline card as the file writes it ("5", "o4", "-5", ...):
    // false for anything else. "." is an empty cell, which a pipeline refuses.
    static bool ParseCard(const std::string& token, CardType& type, int& level);
};

}  // namespace game
