/*
 * Converts enumerators to text and back through their tables. The position of a name in its table
 * is the enumerator's integer value, so ToString indexes the table, and ParseEnum searches it and
 * casts the index back. A new enumerator therefore needs its name at the same position and the
 * array's size raised with it, as IsDefined takes the valid range from that size. EnumNames has no
 * general definition, so using these templates for a type without a table fails to compile.
 */
#pragma once
// The game's shared enumerations with their stored integer values, and their
// text forms. Every enumeration here runs 0, 1, 2, ... without gaps, so one
// table of names per type gives both directions.
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// NULL is a macro in the standard headers, hence the trailing underscore; the text form in the
// table is plain "NULL".
enum class CardType : std::int32_t { STANDARD, OBSTACLE, HEAVY, BOMB, STRIPE_H, STRIPE_V, NULL_ };
enum class CardElementState : std::int32_t { PREPARING, EMPTY, PASSIVE, ACTIVE };
enum class SlideDirection : std::int32_t { Vertical, Horizontal };
enum class BlockedSidePosition : std::int32_t { TOP, LEFT, RIGHT, BOTTOM };
// The order differs from BlockedSidePosition, so converting between the two needs a mapping: a
// plain cast would turn BOTTOM (1) here into LEFT there.
enum class FillDirection : std::int32_t { TOP, BOTTOM, LEFT, RIGHT };
enum class GameMode : std::int32_t { CLASSIC, TUTORIAL, CHALLENGE, TIME_TRIAL };
enum class GameGoal : std::int32_t { SURVIVE, REACH_LEVEL, REACH_SCORE, REACH_BLOCKS_COUNT, SURVIVE_CHALLENGE };
enum class GameOverCondition : std::int32_t { BOARD_FULL, TIME_EXPIRED, OUT_OF_MOVES, BOARD_FULL_TUTORIAL };
enum class BoardType : std::int32_t { RANDOM, PREDEFINED };
enum class PipelineType : std::int32_t { RANDOM, PREDEFINED };
enum class PipelinePosition : std::int32_t { LEFT, TOP };
enum class GameBuild : std::int32_t { Debug, Testing, Release };
enum class UpgradeEffect : std::int32_t {
    NoEffect,
    FewerObstacles,
    FewerHeavies,
    HigherLevels,
    HigherSpawnStrandedChance,
    MoreBombs,
    StartGameLate,
    EraserChance,
    ExtraLevelsAtGameOver,
    NoObstaclesAtStart,
};

// The names of an enumeration, indexed by value. Specialised once per type;
// other headers (game states, actions) add their own.
template <typename E> struct EnumNames;

template <> struct EnumNames<CardType> {
    // The array size is written out, so a longer list fails to compile, but a shorter one compiles
    // and leaves empty names at the end, which ParseEnum would match to an empty text.
    static constexpr std::array<std::string_view, 7> names{"STANDARD", "OBSTACLE", "HEAVY", "BOMB",
                                                           "STRIPE_H", "STRIPE_V", "NULL"};
};
template <> struct EnumNames<CardElementState> {
    static constexpr std::array<std::string_view, 4> names{"PREPARING", "EMPTY", "PASSIVE", "ACTIVE"};
};
template <> struct EnumNames<SlideDirection> {
    static constexpr std::array<std::string_view, 2> names{"Vertical", "Horizontal"};
};
template <> struct EnumNames<BlockedSidePosition> {
    static constexpr std::array<std::string_view, 4> names{"TOP", "LEFT", "RIGHT", "BOTTOM"};
};
template <> struct EnumNames<FillDirection> {
    static constexpr std::array<std::string_view, 4> names{"TOP", "BOTTOM", "LEFT", "RIGHT"};
};
template <> struct EnumNames<GameMode> {
    static constexpr std::array<std::string_view, 4> names{"CLASSIC", "TUTORIAL", "CHALLENGE", "TIME_TRIAL"};
};
template <> struct EnumNames<GameGoal> {
    static constexpr std::array<std::string_view, 5> names{"SURVIVE", "REACH_LEVEL", "REACH_SCORE",
                                                           "REACH_BLOCKS_COUNT", "SURVIVE_CHALLENGE"};
};
template <> struct EnumNames<GameOverCondition> {
    static constexpr std::array<std::string_view, 4> names{"BOARD_FULL", "TIME_EXPIRED", "OUT_OF_MOVES",
                                                           "BOARD_FULL_TUTORIAL"};
};
template <> struct EnumNames<BoardType> {
    static constexpr std::array<std::string_view, 2> names{"RANDOM", "PREDEFINED"};
};
template <> struct EnumNames<PipelineType> {
    static constexpr std::array<std::string_view, 2> names{"RANDOM", "PREDEFINED"};
};
template <> struct EnumNames<PipelinePosition> {
    static constexpr std::array<std::string_view, 2> names{"LEFT", "TOP"};
};
template <> struct EnumNames<GameBuild> {
    static constexpr std::array<std::string_view, 3> names{"Debug", "Testing", "Release"};
};
template <> struct EnumNames<UpgradeEffect> {
    static constexpr std::array<std::string_view, 10> names{
        "NoEffect",    "FewerObstacles", "FewerHeavies",          "HigherLevels",      "HigherSpawnStrandedChance",
        "MoreBombs",   "StartGameLate",  "EraserChance",          "ExtraLevelsAtGameOver", "NoObstaclesAtStart"};
};

// True when the value is one of the enumeration's own (stored integers can be anything).
template <typename E> constexpr bool IsDefined(E value) {
    // Widened so that the comparison with the table size is signed: a stored -1 fails the first
    // test instead of turning into a huge index. For CardType, with 7 names, 6 passes and 7 does
    // not.
    auto v = static_cast<std::int64_t>(value);
    return v >= 0 && v < static_cast<std::int64_t>(EnumNames<E>::names.size());
}

// The enumerator's name; a value outside the enumeration is written as its number.
template <typename E> std::string ToString(E value) {
    // The range check comes before the index, since reading past the table is undefined. CardType
    // 4 gives "STRIPE_H", while 9 gives "9", which ParseEnum does not read back.
    if (IsDefined(value)) return std::string(EnumNames<E>::names[static_cast<std::size_t>(value)]);
    return std::to_string(static_cast<std::int64_t>(value));
}

// The value whose name is `name`, or nothing. Names only: a number is not a name.
template <typename E> std::optional<E> ParseEnum(std::string_view name, bool ignoreCase = false) {
    auto same = [ignoreCase](std::string_view a, std::string_view b) {
        // Lengths are compared first, so the loop can index both texts by the size of one.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (ignoreCase) {
                // std::tolower is undefined for negative values other than EOF, which a plain char
                // can hold for non-ASCII bytes, so both characters go through unsigned char.
                x = static_cast<char>(std::tolower(static_cast<unsigned char>(x)));
                y = static_cast<char>(std::tolower(static_cast<unsigned char>(y)));
            }
            if (x != y) return false;
        }
        return true;
    };
    const auto& names = EnumNames<E>::names;
    // The index is the value because the enumerations have no gaps. "heavy" gives nothing by
    // default and HEAVY (2) with ignoreCase; "2" gives nothing either way.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (same(names[i], name)) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace game
