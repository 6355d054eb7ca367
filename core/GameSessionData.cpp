/*
 * Copies and resets the record of one game and answers questions about its cards. What it needs
 * from higher layers comes through three replaceable functions: the current session, the selected
 * upgrade and the upgrade lookup. While one is unset, its result is null or NoEffect. Clear stores
 * the selected upgrade in the record and GetUpgrade looks up that stored effect, so a new
 * selection reaches the record at the next Clear.
 */
#include "core/GameSessionData.h"

#include "core/PlayerData.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Statics.h"

namespace game {

std::function<std::shared_ptr<const UpgradeData>(UpgradeEffect)> GameSessionData::upgradeLookup;

// Kept in functions so they exist before any other file's start-up code sets them.
std::function<std::shared_ptr<GameSessionData>()>& GameSessionData::CurrentSource() {
    static std::function<std::shared_ptr<GameSessionData>()> source;
    return source;
}

std::function<UpgradeEffect()>& GameSessionData::SelectedUpgradeSource() {
    static std::function<UpgradeEffect()> source;
    return source;
}

std::shared_ptr<GameSessionData> GameSessionData::Current() {
    return CurrentSource() ? CurrentSource()() : nullptr;
}

UpgradeEffect GameSessionData::SelectedUpgrade() {
    return SelectedUpgradeSource() ? SelectedUpgradeSource()() : UpgradeEffect::NoEffect;
}

namespace {
const bool kReset = engine::Statics::Register([] { GameSessionData::upgradeLookup = nullptr; });

constexpr int START_GAME_LATE_LEVEL = 15;

// Copies the vector but not the cards: adding or removing in one list leaves the other alone,
// while a change to a card shows in both.
std::shared_ptr<CardList> CopyList(const std::shared_ptr<CardList>& list) {
    return list ? std::make_shared<CardList>(*list) : nullptr;
}

std::string JoinCards(const std::shared_ptr<CardList>& list) {
    std::string text;
    if (list)
        for (const auto& card : *list) text += card ? card->ToString() : "";
    return text;
}
}  // namespace

std::shared_ptr<const UpgradeData> GameSessionData::GetUpgrade() const {
    return upgradeLookup ? upgradeLookup(upgradeEffect) : nullptr;
}

std::shared_ptr<GameSessionData> GameSessionData::Copy() const {
    auto copy = std::make_shared<GameSessionData>();
    copy->gameId = gameId;
    copy->gameModeValue = gameModeValue;
    copy->level = level;
    copy->cardsPlaced = cardsPlaced;
    copy->slidesUsed = slidesUsed;
    copy->leveledUpCount = leveledUpCount;
    copy->highestLevelUp = highestLevelUp;
    copy->allTimeHighestLevel = allTimeHighestLevel;
    copy->upgradeEffect = upgradeEffect;
    copy->cardsList = CopyList(cardsList);
    copy->pipelineList = CopyList(pipelineList);
    return copy;
}

void GameSessionData::Clear() {
    gameId = engine::Random::Range(100000, 999999);
    engine::Log::Info("Clear session: " + std::to_string(gameId));
    level = 3;
    startingLevel = 3;
    cardsPlaced = 0;
    slidesUsed = 0;
    leveledUpCount = 0;
    highestLevelUp = 3;
    // New lists, not emptied ones: a list object may be shared with the pipeline, and other
    // holders keep their contents.
    cardsList = std::make_shared<CardList>();
    pipelineList = std::make_shared<CardList>();
    upgradeEffect = SelectedUpgrade();
    // Only a first guess: the game start sets the final starting level.
    if (upgradeEffect == UpgradeEffect::StartGameLate) startingLevel = START_GAME_LATE_LEVEL;
}

// Null entries and level 0 cards count as empty cells, and the pipeline is not looked at.
bool GameSessionData::IsEmpty() const {
    if (!cardsList) return true;
    for (const auto& card : *cardsList)
        if (card && card->level > 0) return false;
    return true;
}

std::shared_ptr<CardData> GameSessionData::GetHighestLevelCard() const {
    auto best = std::make_shared<CardData>();
    if (!cardsList) return best;
    // best starts at level 0 and the comparison is strict, so empty cells are skipped and the
    // first of equal cards wins: levels 2, 5, 5 copy the 2, then the first 5.
    for (const auto& card : *cardsList)
        if (card && card->level > best->level) best = card->GetCopy();
    return best;
}

void GameSessionData::SetMaxBlockLevel(int value) {
    // Assigned even when lower than before; only the all-time value is a running maximum. With 7
    // there, a value of 5 sets level to 5 and keeps the 7.
    level = value;
    if (value > allTimeHighestLevel) allTimeHighestLevel = value;
}

std::string GameSessionData::ToString() const {
    return "Game ID: " + std::to_string(gameId) + "\nGame mode: " + game::ToString(gameMode()) +
           "\nLevel: " + std::to_string(level) + "\nHighestLevel: " + std::to_string(allTimeHighestLevel) +
           "\nCards list: " + JoinCards(cardsList) + "\nPipeline list: " + JoinCards(pipelineList) +
           "\nUpgrade effect: " + game::ToString(upgradeEffect);
}

}  // namespace game
