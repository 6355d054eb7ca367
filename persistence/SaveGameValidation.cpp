#include "persistence/SaveGameValidation.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

namespace game {
namespace {

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

std::string Where(const CardData& card) { return "(" + Number(card.x) + ", " + Number(card.y) + ")"; }

// A board coordinate is a whole number from 1 to the line's length.
bool IsCell(float v, int length) { return std::isfinite(v) && v == std::floor(v) && v >= 1 && v <= static_cast<float>(length); }

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

// A card type the board can show: NULL is only ever a marker in code.
bool IsPlayableType(int typeValue) { return InRange(typeValue, 0, static_cast<int>(CardType::STRIPE_V)); }

std::string CheckSession(const GameSessionData& s) {
    if (!InRange(s.gameModeValue, 0, static_cast<int>(GameMode::TIME_TRIAL)))
        return "unknown game mode " + std::to_string(s.gameModeValue);
    const struct {
        const char* name;
        int value, low, high;
    } values[] = {
        // The pipeline's first card takes the session's level: a level 0
        // would queue an empty card.
        {"level", s.level, 1, MAX_SAVED_LEVEL},
        {"startingLevel", s.startingLevel, 0, MAX_SAVED_LEVEL},
        {"highestLevelUp", s.highestLevelUp, 0, MAX_SAVED_LEVEL},
        {"allTimeHighestLevel", s.allTimeHighestLevel, 0, MAX_SAVED_LEVEL},
        {"cardsPlaced", s.cardsPlaced, 0, MAX_SAVED_COUNT},
        {"slidesUsed", s.slidesUsed, 0, MAX_SAVED_COUNT},
        {"leveledUpCount", s.leveledUpCount, 0, MAX_SAVED_COUNT},
    };
    for (auto& v : values)
        if (!InRange(v.value, v.low, v.high)) return std::string("the session's ") + v.name + " " + std::to_string(v.value) + " is out of range";
    return "";
}

class ListChecker {
public:
    explicit ListChecker(BoardSize board) : board_(board), taken_(static_cast<std::size_t>(board.rows * board.columns)) {}

    // The board list holds at most one card per cell, each on a cell.
    std::string Board(const CardList& cards) {
        if (cards.size() > taken_.size())
            return "the board holds " + std::to_string(cards.size()) + " cards for " + std::to_string(taken_.size()) + " cells";
        for (const auto& card : cards) {
            if (std::string e = Common(card.get(), "board", 0); !e.empty()) return e;
            if (!IsCell(card->x, board_.columns) || !IsCell(card->y, board_.rows))
                return "a board card lies off the board at " + Where(*card);
            auto cell = static_cast<std::size_t>((card->y - 1) * static_cast<float>(board_.columns) + (card->x - 1));
            if (taken_[cell]) return "two board cards share the cell " + Where(*card);
            taken_[cell] = true;
        }
        return "";
    }

    std::string Pipeline(const CardList& cards) {
        if (cards.size() > MAX_SAVED_PIPELINE_CARDS)
            return "the pipeline holds " + std::to_string(cards.size()) + " cards, more than " +
                   std::to_string(MAX_SAVED_PIPELINE_CARDS);
        for (const auto& card : cards) {
            if (std::string e = Common(card.get(), "pipeline", 1); !e.empty()) return e;
            // Where a queued card sits is not used, but it must be a number.
            if (!std::isfinite(card->x) || !std::isfinite(card->y)) return "a pipeline card has the position " + Where(*card);
        }
        return "";
    }

private:
    std::string Common(const CardData* card, const std::string& list, int lowestLevel) {
        if (!card) return "a " + list + " card is missing";
        // Every card of a session is its own object; one held twice would
        // move on the board when the other copy does.
        if (!seen_.insert(card).second) return "a " + list + " card is listed twice";
        if (!InRange(card->level, lowestLevel, MAX_SAVED_LEVEL))
            return "a " + list + " card has the level " + std::to_string(card->level);
        if (!IsPlayableType(card->typeValue)) return "a " + list + " card has the type " + std::to_string(card->typeValue);
        return "";
    }

    BoardSize board_;
    std::vector<bool> taken_;
    std::unordered_set<const CardData*> seen_;
};

}  // namespace

std::string ValidatePlayerData(const PlayerData& data, BoardSize board) {
    if (!data.gameSession) return "";  // a save without a session holds no game, and restores none
    const GameSessionData& s = *data.gameSession;
    if (std::string e = CheckSession(s); !e.empty()) return e;
    ListChecker lists(board);
    if (s.cardsList)
        if (std::string e = lists.Board(*s.cardsList); !e.empty()) return e;
    if (s.pipelineList)
        if (std::string e = lists.Pipeline(*s.pipelineList); !e.empty()) return e;
    return "";
}

}  // namespace game
