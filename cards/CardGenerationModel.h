#pragma once
// Decides what every new card is: its type, its level and, late in a game, its
// blocked sides. Levels follow the session's highest level and the board's
// average; special types grow more likely with every plain card until one
// comes up; the equipped upgrade shifts several of the numbers.
#include <map>
#include <vector>
#include <memory>

#include "core/CardData.h"
#include "core/Enums.h"

namespace game {

// What the card generator reads off the board. The board registers itself
// as `CardGenerationModel::board` while it exists.
class GenerationBoard {
public:
    virtual ~GenerationBoard() = default;
    virtual int CountCardsByType(CardType value) const = 0;
    virtual int CountCardsByBlockedLinks(int blockedLinksCount) const = 0;
    // Every type's count at once, indexed by the type's value (STANDARD to
    // NULL_), and the plain cards with 1, 2 and 3 blocked sides at [1..3]: a
    // board that can count them in one pass says so by overriding these.
    static constexpr int TYPE_COUNT = static_cast<int>(CardType::NULL_) + 1;
    virtual void CountCardsByEveryType(int out[TYPE_COUNT]) const {
        for (int t = 0; t < TYPE_COUNT; ++t) out[t] = CountCardsByType(static_cast<CardType>(t));
    }
    virtual void CountCardsByEveryBlockedLinks(int out[4]) const {
        out[0] = 0;
        for (int k = 1; k <= 3; ++k) out[k] = CountCardsByBlockedLinks(k);
    }
    virtual int GetAverageLevelDistinct() const = 0;
    // The levels of the filled, PASSIVE cards below `minLevel`, in cell order.
    virtual void CollectStrandedLevels(int minLevel, std::vector<int>& out) const = 0;
    // The levels of the obstacles, in cell order.
    virtual void CollectObstacleLevels(std::vector<int>& out) const = 0;
};

class CardGenerationModel {
public:
    // The board the generator reads, or none.
    static const GenerationBoard* board;

    static constexpr int SPAWN_MINIMUM_TYPE_CHANCE = 10;
    static constexpr int SPAWN_STANDARD_PERCENT_CHANCE = 100;
    static constexpr int SPAWN_STANDARD_INITIAL_LOAD_PERCENT_CHANCE = 60;
    static constexpr int INITIAL_OBSTACLE_SPAWN_CHANCE = 50;
    static constexpr int LATER_INITIAL_LOAD_SPAWN_FACTOR = 25;

    static constexpr int MINIMUM_LEVEL_FOR_STRIPE_H = 15;
    static constexpr int MINIMUM_LEVEL_FOR_STRIPE_V = 30;
    static constexpr int MINIMUM_LEVEL_FOR_OBSTACLE = 1;
    static constexpr int MINIMUM_LEVEL_FOR_BOMB = 45;
    static constexpr int MINIMUM_LEVEL_FOR_HEAVY = 60;

    static constexpr int MAXIMUM_STRIPE_H_COUNT_ON_BOARD = 2;
    static constexpr int MAXIMUM_STRIPE_V_COUNT_ON_BOARD = 2;
    static constexpr int MAXIMUM_OBSTACLE_COUNT_ON_BOARD = 5;
    static constexpr int MAXIMUM_HEAVY_COUNT_ON_BOARD = 1;

    static constexpr float STRIPE_H_SPAWN_INCREASE_VALUE = 0.7f;
    static constexpr float STRIPE_V_SPAWN_INCREASE_VALUE = 0.7f;
    static constexpr float OBSTACLE_SPAWN_INCREASE_VALUE = 1.2f;
    static constexpr float OBSTACLE_SPAWN_INCREASE_VALUE_FEWER = 0.6f;
    static constexpr float HEAVY_SPAWN_INCREASE_VALUE = 1.0f;
    static constexpr float HEAVY_SPAWN_INCREASE_VALUE_FEWER = 0.5f;
    static constexpr float BOMB_SPAWN_INCREASE_VALUE = 0.4f;
    static constexpr float BOMB_SPAWN_INCREASE_VALUE_MORE = 0.6f;
    static constexpr float STRIPE_LEVEL_GROWTH = 0.03f;
    static constexpr float OBSTACLE_LEVEL_GROWTH = 0.05f;
    static constexpr float HEAVY_LEVEL_GROWTH = 0.02f;

    static constexpr int CHANCE_TO_SPAWN_STRANDED = 40;
    static constexpr int STRANDED_CHANCE_BONUS = 30;
    static constexpr int INCREMENTAL_DIFFICULTY = 15;
    static constexpr int STARTING_MIN_RANGE = 6;
    static constexpr int MAXIMUM_MIN_RANGE = 11;
    static constexpr int STARTING_LEVEL = 3;
    static constexpr int STARTING_LEVEL_HIGHER = 15;
    static constexpr int INITIAL_ELEMENTS_PERCENTAGE_TO_FILL = 80;
    static constexpr int LEVEL_REPEAT_RETRIES = 10;
    static constexpr int OBSTACLE_SEARCH_ITERATIONS = 3;

    static constexpr float STRIPE_H_INITIAL_SPAWN_CHANCE = 0.0f;
    static constexpr float STRIPE_V_INITIAL_SPAWN_CHANCE = 0.0f;
    static constexpr float OBSTACLE_INITIAL_SPAWN_CHANCE = 0.0f;
    static constexpr float HEAVY_INITIAL_SPAWN_CHANCE = 0.0f;
    static constexpr float BOMB_INITIAL_SPAWN_CHANCE = 0.0f;

    // Keyed by a number of blocked sides, 1 to 3.
    static const std::map<int, float> INITIAL_BLOCKED_SIDES_CHANCES;
    static const std::map<int, float> BLOCKED_LINKS_INCREASE_VALUE;
    static const std::map<int, int> MINIMUM_LEVEL_FOR_BLOCKED_SIDES;
    static const std::map<int, int> MAXIMUM_CARDS_FOR_BLOCKED_SIDES;

    // The running chances, in roll units.
    static float SPAWN_STRIPE_H_PERCENT_CHANCE;
    static float SPAWN_STRIPE_V_PERCENT_CHANCE;
    static float SPAWN_OBSTACLE_PERCENT_CHANCE;
    static float SPAWN_HEAVY_PERCENT_CHANCE;
    static float SPAWN_BOMB_PERCENT_CHANCE;
    static std::map<int, float> SPAWN_BLOCKED_SIDES_CHANCES;
    // The last card generated in this process; a new game keeps it.
    static std::shared_ptr<CardData> previousCardData;

    // Back to the starting chances, before each game.
    static void Reset();

    // A new card at (0, 0). `firstElement`: the pipeline's first card while it
    // is empty, which takes the session level. `initialLoad`: the board's
    // initial fill and the pipeline's initial cards.
    static std::shared_ptr<CardData> GenerateRandomCardData(bool firstElement, bool initialLoad);
    static CardType GenerateRandomCardType(bool initialLoad);
    static int GenerateRandomCardLevel(CardType cardType, int iteration);

    // The level window: generated levels lie in [min, max).
    static int GetAverageLevel();
    static int GetMinCardLevel();
    static int GetMaxCardLevel();

private:
    static void GenerateBlockedSides(CardData& card);
    static const bool resetRegistered_;
};

}  // namespace game
