#pragma once
// The achievement goals, as the shipped list describes them.
#include <string>

namespace game {

// Which family a goal belongs to; the checks go by class, not by this.
enum class AchievementType { Combo = 0, Chain = 1, OnlyBlock = 2, ReachLevel = 3 };

// Marks a goal record.
class IAchievement {
public:
    virtual ~IAchievement() = default;
};

class BaseAchievement : public IAchievement {
public:
    std::string Id;
    std::string Name;
    int Reward = 0;
};

// The session's level reaches Value.
class ReachLevelAchievement : public BaseAchievement {
public:
    int Value = 0;
};

// A chain whose length (its cards less the one tapped) is exactly Length.
class ChainAchievement : public BaseAchievement {
public:
    int Length = 0;
};

// A chain of at least Length at the first card of level BlockLevel.
class SpecificChainAchievement : public BaseAchievement {
public:
    int BlockLevel = 0;
    int Length = 0;
};

// Exactly Value cards on the board.
class OnlyBlocksAchievement : public BaseAchievement {
public:
    int Value = 0;
};

// Kept in the list for a combo rule that is not played yet.
class ComboAchievement : public BaseAchievement {
public:
    int Value = 0;
};

}  // namespace game
