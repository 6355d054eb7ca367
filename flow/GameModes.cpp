/*
 * Turns a challenge record into what a game needs: its goal as an enum and as display text, its
 * colours, and the cards for its board and pipeline. The goal is kept by name and parsed on each
 * request, so both goal texts go through GetGameGoal and throw when the name is unknown. Board
 * cards are built anew on each call, while pipeline cards are the record's own objects.
 */
#include "flow/GameModes.h"

#include <stdexcept>

#include "cards/ColorsModel.h"
#include "engine/Statics.h"

namespace game {

std::function<std::string(int)> ChallengeGameData::colorFullName;
std::function<std::string(int, int)> ChallengeGameData::colorRichName;
std::function<std::string(int)> ChallengeGameData::colorText;

namespace {
// Calling an unset std::function throws std::bad_function_call, so an unset one yields an empty
// string here.
std::string Call(const std::function<std::string(int)>& f, int level) { return f ? f(level) : std::string(); }
const char* Flag(bool b) { return b ? "True" : "False"; }
}  // namespace

GameGoal ChallengeGameData::GetGameGoal() const {
    auto goal = ParseEnum<GameGoal>(goalName);
    if (!goal) throw std::invalid_argument("'" + goalName + "' is not a GameGoal");
    return *goal;
}

std::optional<CardColor> ChallengeGameData::GetCardColor() const { return ColorsModel::GetCardColorByLevel(index); }

std::optional<CardColor> ChallengeGameData::GetGoalColor() const { return ColorsModel::GetCardColorByLevel(goalValue); }

std::string ChallengeGameData::GetGameGoalString() const {
    switch (GetGameGoal()) {
        case GameGoal::SURVIVE:
        case GameGoal::SURVIVE_CHALLENGE: return "";
        case GameGoal::REACH_LEVEL: return "Reach level " + std::to_string(goalValue) + " " + Call(colorFullName, goalValue);
        case GameGoal::REACH_SCORE: return "Reach " + std::to_string(goalValue) + " points";
        case GameGoal::REACH_BLOCKS_COUNT: return "Leave " + std::to_string(goalValue) + " blocks on the gameboard";
    }
    throw std::out_of_range("game goal out of range");
}

std::string ChallengeGameData::GetGameGoalRichText(int textSize) const {
    // Only a level goal has a rich form; the others fall back to the plain text, and textSize has
    // no effect on them.
    if (GetGameGoal() == GameGoal::REACH_LEVEL) {
        std::string name = colorRichName ? colorRichName(goalValue, textSize) : std::string();
        return "<size=" + std::to_string(textSize) + ">A</size>CHIEVE  " + name;
    }
    return GetGameGoalString();
}

std::vector<std::shared_ptr<CardData>> ChallengeGameData::GetPipelineCardsList() {
    // Writes into the cards the record holds, and the returned vector shares those pointers. A
    // caller that wants cards of its own has to copy them, as DealChallenge does.
    for (auto& card : pipeline)
        if (card) card->SetBlockedSides(card->GetBlockedSidesRaw());
    return pipeline;
}

std::vector<std::shared_ptr<CardData>> ChallengeGameData::GetGameboardCardsList(int columns) const {
    // Zero columns would make the modulo and the division below undefined.
    if (columns < 1) throw std::invalid_argument("a board needs at least one column");
    std::vector<std::shared_ptr<CardData>> cards;
    for (std::size_t i = 0; i < gameboardCardTypes.size(); ++i) {
        auto card = std::make_shared<CardData>();
        card->SetTypeString(gameboardCardTypes[i]);
        // The type list sets the number of cards. A shorter level list leaves the remaining cards
        // at level 0, and a shorter blockedLinks list leaves their sides as constructed.
        card->level = i < gameboardBlockLevels.size() ? gameboardBlockLevels[i] : 0;
        if (i < blockedLinks.size()) card->SetBlockedSides(blockedLinks[i]);
        int n = static_cast<int>(i);
        // Positions count from 1. With 5 columns, i = 7 gives x = 7 % 5 + 1 = 3 and y = (7 - 2) /
        // 5 + 1 = 2.
        card->x = static_cast<float>(n % columns + 1);
        card->y = static_cast<float>((n - n % columns) / columns + 1);
        cards.push_back(card);
    }
    return cards;
}

std::string ChallengeGameData::ToString() const {
    std::string s = "Index: " + std::to_string(index) + "\n" + "Name: " + name + "\n" +
                    "Difficulty: " + std::to_string(difficulty) + "\n" + "Available: " + Flag(available) + "\n" +
                    "Completed: " + Flag(completed) + "\n" + "Block Color: " + Call(colorText, index) + "\n" +
                    "Goal  Color: " + Call(colorText, goalValue) + "\n" + "Gameboard block types: \n";
    for (auto& t : gameboardCardTypes) s += t + " , ";
    s += "\nGameboard block levels: \n";
    for (int l : gameboardBlockLevels) s += std::to_string(l) + " , ";
    s += "\nBlocked Links list: \n";
    for (auto& b : blockedLinks) s += b + " , ";
    s += "\nPipeline list: \n";
    for (auto& c : pipeline) s += (c ? c->ToString() : std::string()) + " , ";
    s += "\nComments: " + comments + "\n";
    return s;
}

}  // namespace game
