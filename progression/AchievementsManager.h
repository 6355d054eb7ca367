#pragma once
// Checks the board against the pending achievement goals after every board
// change of a classic or time-trial game; a goal met leaves the list. Reaching
// one reports nothing yet: there is no reward or store behind it. Nothing in
// the game creates the manager; a host constructs it and calls Init, which
// reads the shipped list and starts listening to the board.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSessionData.h"
#include "engine/Event.h"
#include "progression/AchievementsCollection.h"
#include "progression/BaseManager.h"

namespace game {

class AchievementsManager : public BaseManager {
public:
    static constexpr const char* AchievementsFilePath = "Achievements/Achievements";

    AchievementsCollection achievementsCollection;  // the goals still pending
    CardList exploredBlocks;  // cards counted in a chain during one check

    // The chain of a card on the board: the board's own, unless a host sets
    // another (it is empty while no board exists).
    std::function<CardList(const std::shared_ptr<CardData>&)> chainOf;

    AchievementsManager() = default;
    ~AchievementsManager() override;
    AchievementsManager(const AchievementsManager&) = delete;
    AchievementsManager& operator=(const AchievementsManager&) = delete;

    // A list that is missing, is not JSON or holds a member of the wrong type
    // gives one warning and no goals.
    void Init() override;
    void ExcludeFinishedAchievements(const std::vector<std::string>& ids);
    // Removes the first goal with this id, looking in the reach-level,
    // combo, specific-chain, chain and only-blocks lists in turn.
    void FindIdAndRemove(const std::string& id);
    void ReportAchievement(const std::string&) {}
    void OnBoardChanged(const std::shared_ptr<GameSessionData>& session);

private:
    void CheckReachLevel(const GameSessionData& session);
    void CheckChains(const GameSessionData& session);
    void CheckSpecificChains(const GameSessionData& session);
    void CheckOnlyBlocks(const GameSessionData& session);
    // The chain's cards less one (-1 for no chain), each of them now explored.
    int ExploreChain(const std::shared_ptr<CardData>& card);
    bool IsExplored(const CardData& card) const;

    engine::EventToken boardToken_ = 0;
};

}  // namespace game
