#pragma once
// The state of one game in progress: what is saved and restored.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CardData.h"
#include "core/Enums.h"

namespace game {

// A list of cards. Lists are held by shared_ptr because the session's pipeline
// list is the pipeline's own live list, and because a session may hold no list.
using CardList = std::vector<std::shared_ptr<CardData>>;

// One entry of the upgrade list; the upgrade model above the records owns it.
class UpgradeData;

class GameSessionData {
public:
    int gameId = 0;
    int gameModeValue = 0;
    int level = 3;            // highest card level reached in this game
    int startingLevel = 3;    // base level for card generation
    int cardsPlaced = 0;
    int slidesUsed = 0;
    int leveledUpCount = 0;
    int highestLevelUp = 3;
    int allTimeHighestLevel = 1;  // survives Clear, so it spans games
    std::shared_ptr<CardList> cardsList;
    std::shared_ptr<CardList> pipelineList;
    UpgradeEffect upgradeEffect = UpgradeEffect::NoEffect;

    GameSessionData() = default;
    explicit GameSessionData(GameMode mode) : gameModeValue(static_cast<int>(mode)) {}

    GameMode gameMode() const { return static_cast<GameMode>(gameModeValue); }
    void SetGameMode(GameMode mode) { gameModeValue = static_cast<int>(mode); }

    // A new session with the counters, id, mode and upgrade; startingLevel stays
    // at its default. The lists are new lists of the same card objects (a
    // missing list stays missing).
    std::shared_ptr<GameSessionData> Copy() const;
    // A fresh game in the same record: new id, counters reset, empty lists, the
    // player's selected upgrade. The mode and the all-time best are kept.
    void Clear();
    // No card list, or no card above level 0.
    bool IsEmpty() const;
    // A copy of the first card of the highest level; an empty card (level 0)
    // when there is none.
    std::shared_ptr<CardData> GetHighestLevelCard() const;
    void SetMaxBlockLevel(int value);
    int GetAllTimeHighestLevel() const { return allTimeHighestLevel; }

    // The session in play and the upgrade the player has chosen, as the game
    // model keeps them. It sets these sources; the counters, the records and
    // the cards below it read through them instead of reaching up.
    static std::shared_ptr<GameSessionData> Current();
    static UpgradeEffect SelectedUpgrade();
    static std::function<std::shared_ptr<GameSessionData>()>& CurrentSource();
    static std::function<UpgradeEffect()>& SelectedUpgradeSource();

    // Finds an effect's upgrade in the upgrade list. The upgrade model sets
    // it when it loads the list, since the records cannot reach up to it.
    static std::function<std::shared_ptr<const UpgradeData>(UpgradeEffect)> upgradeLookup;
    // The upgrade in force for this game, as the upgrade list describes it;
    // null when no list is loaded or it has no entry for the effect.
    std::shared_ptr<const UpgradeData> GetUpgrade() const;

    std::string ToString() const;
};

}  // namespace game
