#pragma once
// Game modes: small providers that tell the flow and the board evaluation
// how a game is fed and how it ends. A challenge is a data record that is
// its own provider.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/CardColor.h"
#include "core/CardData.h"
#include "core/Enums.h"

namespace game {

class IGameModeData {
public:
    virtual ~IGameModeData() = default;
    virtual GameMode mode() const = 0;
    virtual bool usePipeline() const = 0;
    virtual PipelineType pipelineType() const = 0;
    virtual BoardType boardType() const = 0;
    virtual int sliderChargeValue() const = 0;
    // A new list on every call.
    virtual std::vector<GameGoal> gameGoalsList() const = 0;
    virtual std::vector<GameOverCondition> gameOverConditions() const = 0;
};

class ClassicGameMode : public IGameModeData {
public:
    GameMode mode() const override { return GameMode::CLASSIC; }
    bool usePipeline() const override { return true; }
    PipelineType pipelineType() const override { return PipelineType::RANDOM; }
    BoardType boardType() const override { return BoardType::RANDOM; }
    int sliderChargeValue() const override { return 0; }
    std::vector<GameGoal> gameGoalsList() const override { return {GameGoal::SURVIVE}; }
    std::vector<GameOverCondition> gameOverConditions() const override { return {GameOverCondition::BOARD_FULL}; }
};

class TutorialGameMode : public IGameModeData {
public:
    GameMode mode() const override { return GameMode::TUTORIAL; }
    bool usePipeline() const override { return true; }
    PipelineType pipelineType() const override { return PipelineType::PREDEFINED; }
    BoardType boardType() const override { return BoardType::RANDOM; }
    int sliderChargeValue() const override { return 0; }
    std::vector<GameGoal> gameGoalsList() const override { return {GameGoal::SURVIVE}; }
    std::vector<GameOverCondition> gameOverConditions() const override {
        return {GameOverCondition::BOARD_FULL_TUTORIAL};
    }
};

class TimeTrialGameMode : public IGameModeData {
public:
    // Long enough for a few good chains, short enough that a full board is
    // rarely what ends it.
    static constexpr float DURATION_SECONDS = 120.0f;

    GameMode mode() const override { return GameMode::TIME_TRIAL; }
    bool usePipeline() const override { return true; }
    PipelineType pipelineType() const override { return PipelineType::RANDOM; }
    BoardType boardType() const override { return BoardType::RANDOM; }
    int sliderChargeValue() const override { return 0; }
    std::vector<GameGoal> gameGoalsList() const override { return {GameGoal::SURVIVE}; }
    std::vector<GameOverCondition> gameOverConditions() const override {
        return {GameOverCondition::BOARD_FULL, GameOverCondition::TIME_EXPIRED};
    }
};

class ChallengeGameData : public IGameModeData {
public:
    int index = 0;
    std::string name;
    bool available = true;
    bool completed = false;
    int difficulty = 0;
    int rewardsUnlockPoints = 0;
    std::string goalName;
    int goalValue = 0;
    int sliderCharge = 0;
    std::vector<std::shared_ptr<CardData>> pipeline;
    std::vector<std::string> gameboardCardTypes;
    std::vector<int> gameboardBlockLevels;
    std::vector<std::string> blockedLinks;
    std::string comments;

    // How a level's colour is named and described. The colour list fills
    // these in; until then names are empty.
    static std::function<std::string(int level)> colorFullName;
    static std::function<std::string(int level, int textSize)> colorRichName;
    static std::function<std::string(int level)> colorText;

    GameMode mode() const final { return GameMode::CHALLENGE; }
    bool usePipeline() const override { return true; }
    PipelineType pipelineType() const override { return PipelineType::PREDEFINED; }
    BoardType boardType() const override { return BoardType::PREDEFINED; }
    int sliderChargeValue() const override { return sliderCharge; }
    std::vector<GameGoal> gameGoalsList() const override { return {GetGameGoal()}; }
    std::vector<GameOverCondition> gameOverConditions() const override { return {GameOverCondition::OUT_OF_MOVES}; }

    // Throws std::invalid_argument for a goal name outside GameGoal.
    GameGoal GetGameGoal() const;
    // The challenge's own colour, that of level `index`, and the goal's, that
    // of level `goalValue`; nothing below level 1 or without a colour list.
    std::optional<CardColor> GetCardColor() const;
    std::optional<CardColor> GetGoalColor() const;
    std::string GetGameGoalString() const;
    std::string GetGameGoalRichText(int textSize) const;
    // The pipeline, each card's blocked-sides text read into its record.
    std::vector<std::shared_ptr<CardData>> GetPipelineCardsList();
    // The board, row by row from the top left of a board `columns` wide.
    // Throws std::invalid_argument for a type name outside CardType.
    std::vector<std::shared_ptr<CardData>> GetGameboardCardsList(int columns) const;
    std::string ToString() const;
};

}  // namespace game
