/*
 * Decides what the next card is: its type, its level and how many of its sides are blocked.
 * GenerateRandomCardData() picks the type first, because both the level rules and the blocked
 * sides depend on it. The spawn chances are static and carry over from card to card: a type's
 * chance drops to zero when it is picked and grows after cards on which no special type came up.
 * The level comes from a window built from the session level and the board's average, and a repeat
 * of the previous card's level is rerolled a limited number of times. A null board counts as an
 * empty one, and board queries are cached while a single card is being made.
 */
#include "cards/CardGenerationModel.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/GameSessionData.h"
#include "engine/Random.h"
#include "engine/Statics.h"

namespace game {

const std::map<int, float> CardGenerationModel::INITIAL_BLOCKED_SIDES_CHANCES{{1, 0.0f}, {2, 0.0f}, {3, 0.0f}};
const std::map<int, float> CardGenerationModel::BLOCKED_LINKS_INCREASE_VALUE{{1, 10.5f}, {2, 10.2f}, {3, 10.1f}};
// Compared with a strict "greater than", so blocked sides first become possible at level 201.
const std::map<int, int> CardGenerationModel::MINIMUM_LEVEL_FOR_BLOCKED_SIDES{{1, 200}, {2, 200}, {3, 200}};
// Keyed by the number of blocked sides. The count is checked before the new card is added, so a
// third card with one blocked side is still allowed and a fourth is not.
const std::map<int, int> CardGenerationModel::MAXIMUM_CARDS_FOR_BLOCKED_SIDES{{1, 3}, {2, 2}, {3, 1}};

float CardGenerationModel::SPAWN_STRIPE_H_PERCENT_CHANCE = STRIPE_H_INITIAL_SPAWN_CHANCE;
float CardGenerationModel::SPAWN_STRIPE_V_PERCENT_CHANCE = STRIPE_V_INITIAL_SPAWN_CHANCE;
float CardGenerationModel::SPAWN_OBSTACLE_PERCENT_CHANCE = OBSTACLE_INITIAL_SPAWN_CHANCE;
float CardGenerationModel::SPAWN_HEAVY_PERCENT_CHANCE = HEAVY_INITIAL_SPAWN_CHANCE;
float CardGenerationModel::SPAWN_BOMB_PERCENT_CHANCE = BOMB_INITIAL_SPAWN_CHANCE;
// Copies the map defined above during static initialisation, so it has to stay below
// INITIAL_BLOCKED_SIDES_CHANCES in this file.
std::map<int, float> CardGenerationModel::SPAWN_BLOCKED_SIDES_CHANCES = INITIAL_BLOCKED_SIDES_CHANCES;
std::shared_ptr<CardData> CardGenerationModel::previousCardData;
// Not owned here. Every helper below tests it for null before asking it anything.
const GenerationBoard* CardGenerationModel::board = nullptr;

// The registered callback goes further than Reset(), which restores only the chances: it also
// drops the remembered card and the board pointer.
const bool CardGenerationModel::resetRegistered_ = engine::Statics::Register([] {
    Reset();
    previousCardData = nullptr;
    board = nullptr;
});

namespace {

// One card's generation asks the board the same questions many times (the
// level window alone reads the average three times a retry), and the board
// cannot change meanwhile: the answers are kept for the card being made.
struct BoardAnswers {
    static constexpr int TYPES = GenerationBoard::TYPE_COUNT;
    const GameSessionData* session = nullptr;
    int typeCount[TYPES] = {};
    bool typesKnown = false;
    // Indexed directly by the number of blocked sides, 1 to 3; slot 0 is never read here.
    int blockedLinks[4] = {};
    bool blockedKnown = false;
    int averageDistinct = 0;
    bool averageKnown = false;
    // The window minimum the stranded list was collected for. The list is valid only for that
    // value, so it serves as the cache key.
    int strandedMin = 0;
    bool strandedKnown = false;
    std::vector<int> stranded;
    bool obstaclesKnown = false;
    std::vector<int> obstacles;
};
// Null outside an AnswersScope, in which case the helpers below query the board directly. It is a
// plain global without locking, so generation has to stay on one thread.
BoardAnswers* g_answers = nullptr;

// Keeps the answers while it lives; nested ones share the outermost.
class AnswersScope {
public:
    // A nested scope returns early with answers_ empty, and that emptiness later tells the
    // destructor that it does not own the cache.
    AnswersScope() {
        if (g_answers) return;
        answers_.emplace();
        g_answers = &*answers_;
    }
    ~AnswersScope() {
        if (answers_) g_answers = nullptr;
    }
    // A copy would carry its own answers_, and its destructor would clear g_answers while the
    // original scope was still in use.
    AnswersScope(const AnswersScope&) = delete;
    AnswersScope& operator=(const AnswersScope&) = delete;

private:
    std::optional<BoardAnswers> answers_;
};

// Falls back to a default-constructed session when there is no current one, so callers never need
// a null check.
const GameSessionData& Session() {
    static const GameSessionData fallback;
    if (g_answers && g_answers->session) return *g_answers->session;
    auto session = GameSessionData::Current();
    const GameSessionData& current = session ? *session : fallback;
    if (g_answers) g_answers->session = &current;
    return current;
}

int CountOnBoard(CardType type) {
    const GenerationBoard* board = CardGenerationModel::board;
    if (!board) return 0;
    const int t = static_cast<int>(type);
    if (!g_answers || t < 0 || t >= BoardAnswers::TYPES) return board->CountCardsByType(type);
    // The first question about any type fills the counts for all of them in one call; later ones
    // just read the array.
    if (!g_answers->typesKnown) {
        board->CountCardsByEveryType(g_answers->typeCount);
        g_answers->typesKnown = true;
    }
    return g_answers->typeCount[t];
}

int CountBlockedLinks(int count) {
    const GenerationBoard* board = CardGenerationModel::board;
    if (!board) return 0;
    if (!g_answers || count < 1 || count > 3) return board->CountCardsByBlockedLinks(count);
    if (!g_answers->blockedKnown) {
        board->CountCardsByEveryBlockedLinks(g_answers->blockedLinks);
        g_answers->blockedKnown = true;
    }
    return g_answers->blockedLinks[count];
}

int AverageLevelDistinct() {
    const GenerationBoard* board = CardGenerationModel::board;
    if (!board) return 0;
    if (!g_answers) return board->GetAverageLevelDistinct();
    // A separate flag is needed because 0 is a valid answer, which GetAverageLevel() handles
    // itself.
    if (!g_answers->averageKnown) {
        g_answers->averageDistinct = board->GetAverageLevelDistinct();
        g_answers->averageKnown = true;
    }
    return g_answers->averageDistinct;
}

// The levels of the cards below the window that are stuck: filled and PASSIVE.
void CollectStrandedLevels(int minLevel, std::vector<int>& out) {
    out.clear();
    const GenerationBoard* board = CardGenerationModel::board;
    if (!board) return;
    if (!g_answers) return board->CollectStrandedLevels(minLevel, out);
    // Collects again when the minimum differs from the cached one, since a different minimum
    // selects different cards.
    if (!g_answers->strandedKnown || g_answers->strandedMin != minLevel) {
        g_answers->stranded.clear();
        board->CollectStrandedLevels(minLevel, g_answers->stranded);
        g_answers->strandedMin = minLevel;
        g_answers->strandedKnown = true;
    }
    // Hands out a copy, so the caller may overwrite its vector without touching the cache.
    out = g_answers->stranded;
}

void CollectObstacleLevels(std::vector<int>& out) {
    out.clear();
    const GenerationBoard* board = CardGenerationModel::board;
    if (!board) return;
    if (!g_answers) return board->CollectObstacleLevels(out);
    if (!g_answers->obstaclesKnown) {
        g_answers->obstacles.clear();
        board->CollectObstacleLevels(g_answers->obstacles);
        g_answers->obstaclesKnown = true;
    }
    out = g_answers->obstacles;
}
}  // namespace

void CardGenerationModel::Reset() {
    SPAWN_STRIPE_H_PERCENT_CHANCE = STRIPE_H_INITIAL_SPAWN_CHANCE;
    SPAWN_STRIPE_V_PERCENT_CHANCE = STRIPE_V_INITIAL_SPAWN_CHANCE;
    SPAWN_OBSTACLE_PERCENT_CHANCE = OBSTACLE_INITIAL_SPAWN_CHANCE;
    SPAWN_HEAVY_PERCENT_CHANCE = HEAVY_INITIAL_SPAWN_CHANCE;
    SPAWN_BOMB_PERCENT_CHANCE = BOMB_INITIAL_SPAWN_CHANCE;
    SPAWN_BLOCKED_SIDES_CHANCES = INITIAL_BLOCKED_SIDES_CHANCES;
}

// Opens the outermost cache scope, so the type, level and blocked-side steps share one set of
// board answers. The first element takes the session level without a draw, yet it is still
// remembered and so affects the next card's repeat check.
std::shared_ptr<CardData> CardGenerationModel::GenerateRandomCardData(bool firstElement, bool initialLoad) {
    AnswersScope answers;
    auto card = std::make_shared<CardData>();
    CardType type = GenerateRandomCardType(initialLoad);
    int level = firstElement ? Session().level : GenerateRandomCardLevel(type, 0);
    // Special types never get blocked sides, and the blocked-side chances therefore move only on
    // standard cards.
    if (type == CardType::STANDARD) GenerateBlockedSides(*card);
    card->level = level;
    card->SetType(type);
    previousCardData = card->GetCopy();
    return card;
}

// Picks a type and updates the chances as a side effect, so each call changes the odds of the
// next. An initial load draws twice and uses the second roll.
CardType CardGenerationModel::GenerateRandomCardType(bool initialLoad) {
    AnswersScope answers;
    const GameSessionData& session = Session();
    int roll = engine::Random::Range(SPAWN_MINIMUM_TYPE_CHANCE, SPAWN_STANDARD_PERCENT_CHANCE);
    float factor = 1;
    if (initialLoad) {
        roll = engine::Random::Range(SPAWN_MINIMUM_TYPE_CHANCE, SPAWN_STANDARD_INITIAL_LOAD_PERCENT_CHANCE);
        if (session.upgradeEffect == UpgradeEffect::NoObstaclesAtStart)
            factor = 0;
        else if (session.level == session.startingLevel)
            factor = INITIAL_OBSTACLE_SPAWN_CHANCE;
        else
            factor = LATER_INITIAL_LOAD_SPAWN_FACTOR;
    }

    struct Candidate {
        CardType type;
        float* chance;
        int minimumLevel;
        int maximumOnBoard;  // 0: no board limit (bombs)
    };
    // The order matters: each candidate that fails takes its chance off the roll before the next
    // is tested. The pointers let the walk zero the real static chance on a hit.
    const Candidate candidates[] = {
        {CardType::STRIPE_H, &SPAWN_STRIPE_H_PERCENT_CHANCE, MINIMUM_LEVEL_FOR_STRIPE_H, MAXIMUM_STRIPE_H_COUNT_ON_BOARD},
        {CardType::STRIPE_V, &SPAWN_STRIPE_V_PERCENT_CHANCE, MINIMUM_LEVEL_FOR_STRIPE_V, MAXIMUM_STRIPE_V_COUNT_ON_BOARD},
        {CardType::OBSTACLE, &SPAWN_OBSTACLE_PERCENT_CHANCE, MINIMUM_LEVEL_FOR_OBSTACLE, MAXIMUM_OBSTACLE_COUNT_ON_BOARD},
        {CardType::HEAVY, &SPAWN_HEAVY_PERCENT_CHANCE, MINIMUM_LEVEL_FOR_HEAVY, MAXIMUM_HEAVY_COUNT_ON_BOARD},
        {CardType::BOMB, &SPAWN_BOMB_PERCENT_CHANCE, MINIMUM_LEVEL_FOR_BOMB, 0},
    };

    // One roll walks the chances in turn; a later success overrides an
    // earlier one, except a bomb, which ends the walk.
    float c = static_cast<float>(roll);
    // With factor 1, a roll of 20 and chances 5, 5, 30 and 15, the stripes fail and leave 10.
    // OBSTACLE hits, and as a hit does not reduce the remainder, HEAVY is tested with 10 as well
    // and replaces it. Both chances end at zero.
    CardType result = CardType::STANDARD;
    for (const Candidate& k : candidates) {
        float chance = *k.chance;
        bool hit = c < factor * chance;
        // Earlier failures can push the remainder to zero or below, where it would pass under
        // almost any chance. These two types need a remainder that is still positive.
        if (hit && (k.type == CardType::HEAVY || k.type == CardType::BOMB)) hit = c > 0;
        if (hit) hit = session.level >= k.minimumLevel;
        // Bombs have no board limit but are refused during an initial load.
        if (hit) hit = k.type == CardType::BOMB ? !initialLoad : CountOnBoard(k.type) < k.maximumOnBoard;
        if (!hit) {
            // The full chance is subtracted, not the one scaled by factor, and also when the level
            // or the board limit caused the refusal.
            c -= chance;
            continue;
        }
        *k.chance = 0;
        result = k.type;
        if (k.type == CardType::BOMB) return result;
    }
    // A special card leaves early, so the growth below happens only after a standard result.
    if (result != CardType::STANDARD) return result;

    const float level = static_cast<float>(session.level);
    const UpgradeEffect upgrade = session.upgradeEffect;
    // A type that is below its level or at its board limit does not grow, so its chance cannot
    // pile up while it is unable to appear.
    if (session.level >= MINIMUM_LEVEL_FOR_STRIPE_H && CountOnBoard(CardType::STRIPE_H) < MAXIMUM_STRIPE_H_COUNT_ON_BOARD)
        SPAWN_STRIPE_H_PERCENT_CHANCE += STRIPE_H_SPAWN_INCREASE_VALUE + STRIPE_LEVEL_GROWTH * level;
    if (session.level >= MINIMUM_LEVEL_FOR_STRIPE_V && CountOnBoard(CardType::STRIPE_V) < MAXIMUM_STRIPE_V_COUNT_ON_BOARD)
        SPAWN_STRIPE_V_PERCENT_CHANCE += STRIPE_V_SPAWN_INCREASE_VALUE + STRIPE_LEVEL_GROWTH * level;
    if (session.level >= MINIMUM_LEVEL_FOR_OBSTACLE && CountOnBoard(CardType::OBSTACLE) < MAXIMUM_OBSTACLE_COUNT_ON_BOARD)
        SPAWN_OBSTACLE_PERCENT_CHANCE +=
            OBSTACLE_LEVEL_GROWTH * level + (upgrade == UpgradeEffect::FewerObstacles ? OBSTACLE_SPAWN_INCREASE_VALUE_FEWER
                                                                                      : OBSTACLE_SPAWN_INCREASE_VALUE);
    if (session.level >= MINIMUM_LEVEL_FOR_HEAVY && CountOnBoard(CardType::HEAVY) < MAXIMUM_HEAVY_COUNT_ON_BOARD)
        SPAWN_HEAVY_PERCENT_CHANCE +=
            HEAVY_LEVEL_GROWTH * level +
            (upgrade == UpgradeEffect::FewerHeavies ? HEAVY_SPAWN_INCREASE_VALUE_FEWER : HEAVY_SPAWN_INCREASE_VALUE);
    if (session.level >= MINIMUM_LEVEL_FOR_BOMB)
        SPAWN_BOMB_PERCENT_CHANCE +=
            upgrade == UpgradeEffect::MoreBombs ? BOMB_SPAWN_INCREASE_VALUE_MORE : BOMB_SPAWN_INCREASE_VALUE;
    return CardType::STANDARD;
}

// Weights the session level twice against the board's average, in integer division: average 4 and
// level 10 give (4 + 20) / 3 = 8. With no average the result is the session level itself.
int CardGenerationModel::GetAverageLevel() {
    const int level = Session().level;
    int a = AverageLevelDistinct();
    if (a == 0) a = level;
    return (a + 2 * level) / 3;
}

int CardGenerationModel::GetMinCardLevel() {
    const int level = Session().level;
    int avg = GetAverageLevel();
    if (avg == 0) avg = level;
    // The reach below the average grows by one for every INCREMENTAL_DIFFICULTY levels until it
    // hits the maximum.
    int range = std::min(STARTING_MIN_RANGE + level / INCREMENTAL_DIFFICULTY, MAXIMUM_MIN_RANGE);
    // Capping the range at avg - 1 keeps a positive average from yielding less than 1: average 3
    // with range 5 gives 3 - 2 = 1.
    return avg - std::min(range, avg - 1);
}

int CardGenerationModel::GetMaxCardLevel() {
    const GameSessionData& session = Session();
    int a = GetAverageLevel();
    if (a == 0) a = session.startingLevel;
    // Keeps the window at least startingLevel wide. With average 3, minimum 1 and starting level
    // 5, the maximum becomes 6.
    a = std::max(a, GetMinCardLevel() + session.startingLevel);
    if (session.upgradeEffect == UpgradeEffect::HigherLevels) a += 1;
    return a;
}

// Draws until the level differs from the previous card's or the retries run out. `iteration`
// counts the nested obstacle searches; past the limit an obstacle takes the plain draw at the end,
// which stops the recursion.
int CardGenerationModel::GenerateRandomCardLevel(CardType cardType, int iteration) {
    AnswersScope answers;
    // Static to reuse its storage, and shared with the recursive call, which overwrites it. Its
    // contents must not be read after that call returns.
    static std::vector<int> scratch;
    const UpgradeEffect upgrade = Session().upgradeEffect;
    int level = 0;
    for (int retries = 0;; ++retries) {
        const int min = GetMinCardLevel();
        const int max = GetMaxCardLevel();
        if (cardType == CardType::STANDARD) {
            CollectStrandedLevels(min, scratch);
            if (scratch.empty()) {
                level = engine::Random::Range(min, max);
            } else {
                int r = engine::Random::Range(0, 100);
                // The upgrade widens the stranded share of the roll.
                if (upgrade == UpgradeEffect::HigherSpawnStrandedChance) r -= STRANDED_CHANCE_BONUS;
                // Indexing with size() as the upper bound relies on Range() excluding that bound.
                // The level draws use the same call, so max itself is not drawn.
                if (r < CHANCE_TO_SPAWN_STRANDED)
                    level = scratch[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(scratch.size())))];
                else
                    level = engine::Random::Range(min, max);
            }
        } else if (cardType == CardType::OBSTACLE && iteration <= OBSTACLE_SEARCH_ITERATIONS) {
            // Keep obstacle levels apart while the window has room for that.
            level = engine::Random::Range(min, max);
            CollectObstacleLevels(scratch);
            bool taken = std::find(scratch.begin(), scratch.end(), level) != scratch.end();
            // max - min is the number of levels that can be drawn: a window from 3 to 7 offers
            // four. Once the list has that many entries, a taken level is accepted instead of
            // searching on.
            if (taken && static_cast<int>(scratch.size()) != max - min)
                level = GenerateRandomCardLevel(CardType::OBSTACLE, iteration + 1);
        } else {
            level = engine::Random::Range(min, max);
        }
        bool repeat = previousCardData && level == previousCardData->level;
        // The last permitted draw is kept even if it repeats, so the loop ends when the window
        // offers just one level.
        if (retries >= LEVEL_REPEAT_RETRIES || !repeat) break;
    }
    return level == 0 ? 1 : level;
}

// Walks one roll through the chances for one, two and three sides. With chances 10.5, 10.2 and
// 10.1, a roll of 25 leaves 14.5, then 4.3, which is under 10.1, so three sides are blocked.
void CardGenerationModel::GenerateBlockedSides(CardData& card) {
    const int level = Session().level;
    float r = static_cast<float>(engine::Random::Range(0, 100));
    int chosen = 0;
    for (int k = 1; k <= 3; ++k) {
        float chance = SPAWN_BLOCKED_SIDES_CHANCES[k];
        int onBoard = CountBlockedLinks(k);
        if (r < chance && level > MINIMUM_LEVEL_FOR_BLOCKED_SIDES.at(k) && onBoard < MAXIMUM_CARDS_FOR_BLOCKED_SIDES.at(k)) {
            SPAWN_BLOCKED_SIDES_CHANCES[k] = INITIAL_BLOCKED_SIDES_CHANCES.at(k);
            card.GetBlockedSidesData()->GenerateBlockedSides(k);
            chosen = k;
            break;
        }
        r -= chance;
    }
    // Counts that were not chosen grow even when their board limit refused them. The chosen one is
    // skipped, so it keeps the initial value it was just reset to.
    for (int k = 1; k <= 3; ++k)
        if (k != chosen && level > MINIMUM_LEVEL_FOR_BLOCKED_SIDES.at(k))
            SPAWN_BLOCKED_SIDES_CHANCES[k] += BLOCKED_LINKS_INCREASE_VALUE.at(k);
}

}  // namespace game
