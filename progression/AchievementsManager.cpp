/*
 * Holds the pending goals and takes out those the board has met. Init loads the list and
 * subscribes to GameModel::OnBoardChanged; after that, a change in one of the two accepted modes
 * runs four checks, each comparing the session with its own list. The two chain checks share
 * exploredBlocks, which CheckChains empties and ExploreChain fills. ComboAchievements is loaded
 * but has no check. ExcludeFinishedAchievements edits the loaded list, so it must follow Init, and
 * another Init brings removed goals back.
 */
#include "progression/AchievementsManager.h"

#include <algorithm>

#include "board/GameBoardController.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "flow/GameModel.h"

namespace game {
namespace {

// Removes the first goal with this id from one list. A check removes the
// goal it met from that goal's own list, even if another list has the id.
template <typename Goal>
bool RemoveId(std::vector<Goal>& list, const std::string& id) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Goal& g) { return g.Id == id; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Both failures, a file that does not load and a list of the wrong shape, come back as nothing
// with error filled, so Init handles them in one place.
std::optional<AchievementsCollection> ReadList(std::string& error) {
    std::optional<engine::Json> json = engine::Resources::LoadJson(AchievementsManager::AchievementsFilePath, error);
    if (!json) return std::nullopt;
    return AchievementsCollection::FromJson(*json, error);
}

}  // namespace

AchievementsManager::~AchievementsManager() {
    // The registered callback captures this, so it must be gone before the manager is.
    if (boardToken_) GameModel::OnBoardChanged.Remove(boardToken_);
}

void AchievementsManager::Init() {
    // The token guard keeps a repeated Init from subscribing twice, which would run the checks
    // twice per change.
    if (!boardToken_)
        boardToken_ = GameModel::OnBoardChanged.Add([this](std::shared_ptr<GameSessionData> s) { OnBoardChanged(s); });
    std::string error;
    if (std::optional<AchievementsCollection> read = ReadList(error)) {
        achievementsCollection = std::move(*read);
    } else {
        engine::Log::Warning(std::string("AchievementsManager: the list ") + AchievementsFilePath +
                             " could not be used, so there are no goals: " + error);
        // Also drops the goals of an earlier Init, so a failed reload does not leave old ones
        // active.
        achievementsCollection = {};
    }
    // A chainOf set by the host before Init is kept. The default looks the board up on every call,
    // so the board may be created or replaced after Init.
    if (!chainOf) {
        chainOf = [](const std::shared_ptr<CardData>& card) {
            GameBoardController* board = GameBoardController::GetInstance();
            return board ? board->GetChainList(card) : CardList{};
        };
    }
    exploredBlocks.clear();
    Initialized = true;
}

void AchievementsManager::ExcludeFinishedAchievements(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) FindIdAndRemove(id);
}

void AchievementsManager::FindIdAndRemove(const std::string& id) {
    AchievementsCollection& c = achievementsCollection;
    // The || chain stops at the first list that held the id, so an id present in two lists loses
    // only one goal per call.
    RemoveId(c.ReachLevelAchievements, id) || RemoveId(c.ComboAchievements, id) ||
        RemoveId(c.SpecificChainAchievements, id) || RemoveId(c.ChainAchievements, id) ||
        RemoveId(c.OnlyBlocksAchievements, id);
}

void AchievementsManager::OnBoardChanged(const std::shared_ptr<GameSessionData>& session) {
    if (!session) return;
    const GameMode mode = session->gameMode();
    if (mode != GameMode::CLASSIC && mode != GameMode::TIME_TRIAL) return;
    CheckReachLevel(*session);
    CheckChains(*session);
    CheckSpecificChains(*session);
    CheckOnlyBlocks(*session);
}

void AchievementsManager::CheckReachLevel(const GameSessionData& session) {
    // At most one goal per change, so a big jump pays its goals out one by one.
    const auto goals = achievementsCollection.ReachLevelAchievements;
    // The loop walks a copy because RemoveId erases from the live list, which would invalidate its
    // iterators. With goals at 3 and 5 and a session at level 5, this change removes the 3 and the
    // next change removes the 5.
    for (const auto& goal : goals) {
        if (goal.Value <= session.level) {
            RemoveId(achievementsCollection.ReachLevelAchievements, goal.Id);
            return;
        }
    }
}

bool AchievementsManager::IsExplored(const CardData& card) const {
    // Cards are matched by position, not by pointer, so another object at the same place counts as
    // explored too.
    return std::any_of(exploredBlocks.begin(), exploredBlocks.end(),
                       [&](const std::shared_ptr<CardData>& e) { return e && e->position() == card.position(); });
}

int AchievementsManager::ExploreChain(const std::shared_ptr<CardData>& card) {
    const CardList chain = chainOf ? chainOf(card) : CardList{};
    for (const auto& c : chain)
        if (c && !IsExplored(*c)) exploredBlocks.push_back(c);
    // The size is cast before the subtraction because it is unsigned: an empty chain must give -1,
    // not a huge number. Four cards give 3.
    return static_cast<int>(chain.size()) - 1;
}

void AchievementsManager::CheckChains(const GameSessionData& session) {
    // Explored cards stay explored from one goal to the next: one chain meets
    // one goal per change.
    exploredBlocks.clear();
    if (!session.cardsList) return;
    const auto goals = achievementsCollection.ChainAchievements;
    for (const auto& goal : goals) {
        for (const auto& card : *session.cardsList) {
            // Level 0 cards start no chain here, and skipping explored ones keeps a chain from
            // being measured again from each of its cards.
            if (!card || card->level == 0 || IsExplored(*card)) continue;
            if (ExploreChain(card) == goal.Length) {
                RemoveId(achievementsCollection.ChainAchievements, goal.Id);
                break;
            }
        }
    }
}

void AchievementsManager::CheckSpecificChains(const GameSessionData& session) {
    if (!session.cardsList) return;
    const auto goals = achievementsCollection.SpecificChainAchievements;
    for (const auto& goal : goals) {
        auto it = std::find_if(session.cardsList->begin(), session.cardsList->end(),
                               [&](const std::shared_ptr<CardData>& c) { return c && c->level == goal.BlockLevel; });
        // With Length 3 the chain needs at least four cards. Only the first card of the level is
        // tried, and if there is none the goal stays pending.
        if (it != session.cardsList->end() && ExploreChain(*it) >= goal.Length)
            RemoveId(achievementsCollection.SpecificChainAchievements, goal.Id);
    }
}

void AchievementsManager::CheckOnlyBlocks(const GameSessionData& session) {
    // A missing card list counts as an empty board, so a goal with Value 0 is met by either.
    int count = 0;
    if (session.cardsList)
        for (const auto& c : *session.cardsList)
            if (c && c->level > 0) ++count;
    const auto goals = achievementsCollection.OnlyBlocksAchievements;
    for (const auto& goal : goals) {
        if (goal.Value != count) continue;
        engine::Log::Info("AchievementsManager: CheckOnlyBlocks: OnlyBlocksAchievementFOUND = " + goal.Id);
        RemoveId(achievementsCollection.OnlyBlocksAchievements, goal.Id);
    }
}

}  // namespace game
