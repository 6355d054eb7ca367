#pragma once
// Where the board and the card cells report game events. Each event is
// appended to a log, and the per-game counters of the current session are
// kept up to date. The log lives as long as the process and is not saved.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/Enums.h"

namespace game {

class CardData;

enum class ActionEnum : std::int32_t {
    NULL_,
    PREGAME_STARTED,
    GAME_STARTED,
    GAME_OVER,
    CARD_FILL,
    CARD_LEVEL_UP,
    CARD_ERASED,
    SLIDE_STARTED,
    SLIDE_FINISHED,
};

template <> struct EnumNames<ActionEnum> {
    static constexpr std::array<std::string_view, 9> names{
        "NULL",          "PREGAME_STARTED", "GAME_STARTED",  "GAME_OVER",     "CARD_FILL",
        "CARD_LEVEL_UP", "CARD_ERASED",     "SLIDE_STARTED", "SLIDE_FINISHED"};
};

class ActionManager {
public:
    static const std::vector<ActionEnum>& actionsList() { return actionsList_; }

    // Starts a new log holding only NULL.
    static void ClearActions();
    static void RegisterAction(ActionEnum value);
    // The last entry; NULL while nothing was logged yet.
    static ActionEnum GetLastAction();

    static void OnPreGame();
    static void OnGameStarted();
    static void OnGameOver();
    // Every fill counts, initial and restored cards as well.
    static void OnCardFill(bool initialCard);
    static void OnBlockLevelUp(int levelsAquired);
    // A card cleared by a chain erase. Erases are neither logged nor
    // counted: the merge that caused them already was.
    static void OnBlockErased(const std::shared_ptr<CardData>& data);
    static void OnSlideStarted();
    // Only for a slide that left its line in a new position.
    static void OnSlideFinished();

private:
    static std::vector<ActionEnum> actionsList_;
    static const bool resetRegistered_;
};

}  // namespace game
