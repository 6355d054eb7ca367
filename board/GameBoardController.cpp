/*
 * Lays out the card grid, creates its cells, fills them with new or saved cards and answers
 * questions about what lies on the board. Awake works out the card size first, because every later
 * placement uses it. PopulateBoard must then build the cells before the appear wave, the initial
 * fill or the restore can find any. The cells are shared through elementsList, used for scans and
 * random picks, and elementsDict, used to find a cell by column and row. Scans read positions from
 * the card records, since slides move cards between places.
 */
#include "board/GameBoardController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cards/CardGenerationModel.h"
#include "cards/ColorThemeManager.h"
#include "cards/PipeLineController.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/Statics.h"

namespace game {

GameBoardController* GameBoardController::instance = nullptr;

namespace {
// The value itself is unused: initializing it is what runs the registration, before any board
// exists.
const bool kReset = engine::Statics::Register([] { GameBoardController::ClearInstance(); });

// These delays are in seconds and pace one wave, one filled card and one spare cell.
constexpr float APPEAR_WAVE_DELAY = 0.075f;
constexpr float FILL_DELAY = 0.1f;
constexpr float POOL_CARD_DELAY = 0.1f;

std::string Pair(float a, float b) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(a), static_cast<double>(b));
    return text;
}

// Map lookups compare the floats exactly, so a key has to be a whole column and row, or the very
// local coordinates that were stored.
GameBoardController::Position Key(engine::Vector2 p) { return {p.x, p.y}; }
}  // namespace

// Null until a board has woken and again after it is destroyed or the statics are cleared, so
// callers have to test it.
GameBoardController* GameBoardController::GetInstance() { return instance; }

// The longer side sets the demand for spare cells. A 4 x 4 board needs 3, so the default pool just
// passes; 6 columns by 4 rows needs 5.
std::string GameBoardController::CheckSettings(int rows, int columns, int poolCardsToCreate) {
    if (rows < 1 || columns < 1)
        return "Board settings: a board needs at least one row and one column, got " + std::to_string(columns) +
               " x " + std::to_string(rows);
    // A slide wraps a whole line around, borrowing one spare cell per card
    // that leaves it but the one that stays in view.
    int needed = std::max(rows, columns) - 1;
    if (poolCardsToCreate < needed)
        return "Board settings: poolCardsToCreate is " + std::to_string(poolCardsToCreate) + " but a " +
               std::to_string(columns) + " x " + std::to_string(rows) + " board needs at least " +
               std::to_string(needed) + " spare cells";
    return {};
}

// A board that wakes later takes over as the instance. LayoutBoard has to come before the card
// size is handed on; if it returns early, the size passed along is whatever cardSize held already.
void GameBoardController::Awake() {
    instance = this;
    LayoutBoard();
    // The parts below the board read it through what it hands them.
    PipeLineController::boardCardSize = cardSize;
    CardGenerationModel::board = this;
    // The callback captures this board, so its token is kept for OnDestroy to remove it before the
    // pointer goes stale.
    themeApplied_ = ColorThemeManager::OnColorThemeAppliedEvent.Add([this] { RefreshCardsUI(); });
}

// Shared pointers are cleared only while they still point here, so destroying an old board leaves
// a newer one registered. The pipeline's card size goes with the instance for the same reason.
void GameBoardController::OnDestroy() {
    ColorThemeManager::OnColorThemeAppliedEvent.Remove(themeApplied_);
    if (CardGenerationModel::board == this) CardGenerationModel::board = nullptr;
    if (instance == this) {
        instance = nullptr;
        PipeLineController::boardCardSize.reset();
    }
}

// --- layout ---------------------------------------------------------------------------

void GameBoardController::LayoutBoard() {
    engine::SceneObject* area = holder.get();
    if (!area || !mainCanvas) {
        engine::Log::Error("Board layout: the board area or the canvas is missing");
        return;
    }
    engine::Vector2 size = area->rectSize();
    float ratio = 0.75f;
    float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    // Screens narrower than 3:4 get a ratio halfway between their own and 0.75. At 1080 x 1920 the
    // aspect is 0.5625 and the ratio 0.656; with a reference width of 1080, a is 980 and b about
    // 1393.
    if (aspect < 0.75f) ratio = (aspect + 0.75f) / 2;
    float a = mainCanvas->referenceResolution.x - 100;
    float b = a / ratio - 100;
    engine::Log::Info("Stuff: " + Pair(size.x, size.y) + "|" + Pair(a, b));
    // An area at least 90% of the computed width keeps its own size. A narrower one is replaced in
    // both dimensions, in the example above by 882 x 1254.
    if (size.x < 0.9f * a) {
        size = {0.9f * a, 0.9f * b};
        area->SetSize(size);
    }
    // Cards are 3:4. An area height of 1254 gives 288.4, so cards become 216 x 288. The share is
    // fixed and does not depend on rows; four rows take about 92% of the height.
    float height = 0.23f * size.y;
    // Halves go to the even integer.
    cardSize = {std::nearbyint(0.75f * height), std::nearbyint(height)};

    // Only x changes here and for the pause button. An offset of 1.5 cards equals the x of the
    // first and last column centres on a four-column board.
    if (auto* o = pipelineObject.get()) {
        engine::Vector3 p = o->localPosition();
        o->SetLocalPosition({-1.5f * cardSize.x, p.y, p.z});
    }
    if (auto* o = pauseButton.get()) {
        engine::Vector3 p = o->localPosition();
        o->SetLocalPosition({1.5f * cardSize.x, p.y, p.z});
    }
    if (auto* o = textHoldersContent.get()) o->SetSize({2 * cardSize.x, o->rectSize().y});
}

// Centres the grid on the parent's origin, with y negated so that row 1 is at the top. With four
// columns of 216, column 1 lands at -324 and column 4 at 324; column 0 gives -540, one cell beyond
// the left edge.
engine::Vector3 GameBoardController::GetCardLocalPosition(float x, float y) const {
    return {cardSize.x * (2 * x - static_cast<float>(columns) - 1) / 2,
            -cardSize.y * (2 * y - static_cast<float>(rows) - 1) / 2, -1};
}

// --- cells -------------------------------------------------------------------------------

CardElementController* GameBoardController::Instantiate(engine::SceneObject* parent) {
    if (!cardTemplate || !parent) {
        engine::Log::Error("Board: the card template or its parent is missing");
        return nullptr;
    }
    engine::SceneObject* o = cardTemplate(parent);
    auto* cell = o ? o->GetComponent<CardElementController>() : nullptr;
    if (!cell) {
        engine::Log::Error("Board: the card template made no card cell");
        return nullptr;
    }
    // This setup is common to grid and spare cells. The caller still has to place the cell, give
    // it a record and register it in its list.
    o->localScale = {1, 1, 1};
    cell->cardBoard = this;
    cell->SetSize(cardSize);
    cell->SetEmptyBackgroundFill(0);
    return cell;
}

// An empty cell is one whose record has level 0. List and map are both updated here so they hold
// the same cells; on failure neither is touched.
CardElementController* GameBoardController::CreateEmptyCard(int x, int y) {
    CardElementController* cell = Instantiate(holder.get());
    if (!cell) return nullptr;
    auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    cell->gameObject()->SetLocalPosition(GetCardLocalPosition(fx, fy));
    cell->SetData(std::make_shared<CardData>(fx, fy, 0));
    elementsList.emplace_back(cell);
    elementsDict[{fx, fy}] = cell;
    return cell;
}

void GameBoardController::ResetBoard() {
    if (engine::SceneObject* area = holder.get()) {
        // The children are gathered first so that destroying them cannot disturb the list being
        // walked.
        std::vector<engine::SceneObject*> children;
        for (auto& child : area->children()) children.push_back(child.get());
        for (auto* child : children) engine::SceneObject::Destroy(child);
    }
    elementsList.clear();
    elementsDict.clear();
}

// Only the first successful run creates objects; later runs keep the cells and empty their
// records, which also keeps the spare pool from being filled twice.
engine::Routine GameBoardController::PopulateBoard() {
    if (!cardsCreated) {
        ResetBoard();
        realPosList.clear();
        realPosDict.clear();
        boardPosDict.clear();
        for (int y = 1; y <= rows; ++y) {
            for (int x = 1; x <= columns; ++x) {
                CardElementController* cell = CreateEmptyCard(x, y);
                // Leaving here keeps cardsCreated false, so the next run wipes the partial grid
                // and starts again.
                if (!cell) co_return;
                engine::Vector3 p = cell->gameObject()->localPosition();
                auto fx = static_cast<float>(x), fy = static_cast<float>(y);
                // The two maps are inverses: boardPosDict goes from local point to column and row,
                // realPosDict the other way. For a 4 x 4 board of 216 x 288 cards, (1, 1) pairs
                // with (-324, 432). The stored z is 0, not the -1 of GetCardLocalPosition.
                boardPosDict[{p.x, p.y}] = {fx, fy};
                realPosDict[{fx, fy}] = {p.x, p.y, 0};
                realPosList.push_back({p.x, p.y});
            }
        }
        // The pool fills in its own routine over several pauses, so the grid counts as created
        // while spare cells are still being added.
        StartRoutine(FillSlidePool());
        cardsCreated = true;
        co_return;
    }
    for (auto& ref : elementsList) {
        CardElementController* cell = ref.get();
        if (!cell) continue;
        std::shared_ptr<CardData> card = cell->GetData();
        card->level = 0;
        card->GetBlockedSidesData()->ClearBlocking();
        cell->SetData(card);
        cell->SetEmptyBackgroundFill(0);
        // The record's position decides where the cell goes, so a cell that slides have moved
        // returns to the place its record names now, not to the one it was created at.
        auto it = realPosDict.find(Key(card->position()));
        if (it != realPosDict.end()) cell->gameObject()->SetLocalPosition(it->second);
        cell->SetSize(cardSize);
    }
}

engine::Routine GameBoardController::FillSlidePool() {
    for (int i = 0; i < poolCardsToCreate; ++i) {
        CardElementController* cell = Instantiate(slidePool.get());
        if (!cell) co_return;
        cell->gameObject()->SetLocalPosition({0, 0, 0});
        // Position (0, 0) lies outside the 1-based grid, so IsInBoard rejects a spare cell until
        // it is given a real place.
        cell->SetData(std::make_shared<CardData>(0, 0, 0));
        cell->gameObject()->SetActive(false);
        slidePoolCardsList.emplace_back(cell);
        co_await engine::WaitForSeconds(POOL_CARD_DELAY);
    }
}

// Searches linearly and returns -1 when the cell is not in the grid list.
int GameBoardController::IndexOf(const CardElementController* cell) const {
    for (std::size_t i = 0; i < elementsList.size(); ++i)
        if (elementsList[i].get() == cell) return static_cast<int>(i);
    return -1;
}

// Spreads breadth first from a random cell, one wave per step of distance. From a corner of a 4 x
// 4 board that makes 7 waves, about half a second.
engine::Routine GameBoardController::AnimateBoardAppear() {
    if (elementsList.empty()) co_return;
    struct Entry {
        int index;
        FillDirection direction;
    };
    std::vector<Entry> wave{{engine::Random::Range(0, static_cast<int>(elementsList.size())), FillDirection::TOP}};
    std::vector<bool> used(elementsList.size(), false);
    while (!wave.empty()) {
        std::vector<Entry> next;
        for (const Entry& entry : wave) {
            // Two cells of one wave can queue the same neighbour, because cells are marked only
            // when handled. The second entry is dropped here, so the direction queued first wins.
            if (used[static_cast<std::size_t>(entry.index)]) continue;
            CardElementController* cell = elementsList[static_cast<std::size_t>(entry.index)].get();
            if (cell) {
                cell->AnimateAtCreateCard(entry.direction);
                const CardData& here = *cell->GetData();
                for (const auto& n : GetNeighbours(here.position())) {
                    int j = IndexOf(GetCardElementFromPosition(n->position()));
                    if (j < 0 || used[static_cast<std::size_t>(j)]) continue;
                    // Neighbours differ in one coordinate only, so the order of these tests does
                    // not change the result. Rows count downwards: the cell below gets BOTTOM,
                    // while the cell to the right gets LEFT.
                    FillDirection d = n->y > here.y   ? FillDirection::BOTTOM
                                      : n->y < here.y ? FillDirection::TOP
                                      : n->x > here.x ? FillDirection::LEFT
                                                      : FillDirection::RIGHT;
                    next.push_back({j, d});
                }
            }
            used[static_cast<std::size_t>(entry.index)] = true;
        }
        wave = std::move(next);
        co_await engine::WaitForSeconds(APPEAR_WAVE_DELAY);
    }
}

engine::Routine GameBoardController::FillInitialLoad() {
    // Multiplying before dividing keeps the percentage in whole numbers, rounded down: 16 cells at
    // 80 percent give 1280 / 100 = 12 cards.
    const int count = rows * columns * CardGenerationModel::INITIAL_ELEMENTS_PERCENTAGE_TO_FILL / 100;
    const int cells = static_cast<int>(elementsList.size());
    // The loop below needs count different indexes, so with fewer cells it would never end. This
    // exit also skips the evaluation and the start of the game.
    if (count > cells) {
        engine::Log::Error("Initial fill: the grid is not built");
        co_return;
    }
    std::vector<bool> used(static_cast<std::size_t>(cells), false);
    for (int filled = 0; filled < count;) {
        int index = engine::Random::Range(0, cells);
        // An index drawn before is drawn again without a pause and without counting.
        if (used[static_cast<std::size_t>(index)]) continue;
        CardElementController* cell = elementsList[static_cast<std::size_t>(index)].get();
        if (cell) {
            std::shared_ptr<CardData> card = CardGenerationModel::GenerateRandomCardData(false, true);
            // The new card takes over the cell's position before it replaces the record, since
            // later scans locate cards by their records.
            card->SetPosition(cell->GetData()->position());
            cell->FillCardFromSavedData(card);
            co_await engine::WaitForSeconds(FILL_DELAY);
        }
        // A cell that no longer exists is counted too, so the loop still reaches its end.
        used[static_cast<std::size_t>(index)] = true;
        ++filled;
    }
    // The board is evaluated before the UI update and the start hook, so both see the states of
    // the finished deal.
    EvaluateAfterDeal();
    if (hooks.updateUI) hooks.updateUI(true, true);
    if (hooks.startGame) hooks.startGame();
}

engine::Routine GameBoardController::LoadSavedBoard(std::shared_ptr<CardList> cardsList) {
    // The list is copied so the shuffle leaves the caller's order alone, though the card records
    // stay shared. A null list acts as an empty one and the game still starts.
    CardList cards = cardsList ? *cardsList : CardList{};
    const int n = static_cast<int>(cards.size());
    // A Fisher-Yates shuffle: each slot swaps with itself or a later one. It changes only the
    // order in which cards appear, as each goes to the cell its own position names.
    for (int i = 0; i < n; ++i) std::swap(cards[static_cast<std::size_t>(i)], cards[static_cast<std::size_t>(engine::Random::Range(i, n))]);
    for (const auto& card : cards) {
        // Empty records and positions without a cell are passed over before the wait, so they cost
        // no time.
        if (!card || card->level == 0) continue;
        CardElementController* cell = GetCardElementFromPosition(card->position());
        if (!cell) continue;
        cell->FillCardFromSavedData(card);
        co_await engine::WaitForSeconds(FILL_DELAY);
    }
    // Here the game starts before the evaluation, the reverse of the initial fill.
    if (hooks.startGame) hooks.startGame();
    EvaluateAfterRestore();
}

// --- lookups -----------------------------------------------------------------------------

CardElementController* GameBoardController::GetCardElementFromPosition(engine::Vector2 position) const {
    // Uses find, not the index operator, so asking for a place off the board returns null and adds
    // no entry.
    auto it = elementsDict.find(Key(position));
    return it == elementsDict.end() ? nullptr : it->second.get();
}

std::vector<CardElementController*> GameBoardController::GetNeighboursController(engine::Vector2 pos) const {
    std::vector<CardElementController*> out;
    auto add = [&](float x, float y) {
        if (CardElementController* cell = GetCardElementFromPosition(x, y)) out.push_back(cell);
    };
    // The edge tests stop neighbours from wrapping around: the corner (1, 1) yields only the cells
    // to its right and below.
    if (pos.x > 1) add(pos.x - 1, pos.y);
    if (pos.y > 1) add(pos.x, pos.y - 1);
    if (pos.x < static_cast<float>(columns)) add(pos.x + 1, pos.y);
    if (pos.y < static_cast<float>(rows)) add(pos.x, pos.y + 1);
    return out;
}

CardList GameBoardController::GetNeighbours(engine::Vector2 pos) const {
    CardList out;
    for (CardElementController* cell : GetNeighboursController(pos)) out.push_back(cell->GetData());
    return out;
}

CardList GameBoardController::GetChainList(const std::shared_ptr<CardData>& targetData) {
    return GetChainList(targetData, CardList{});
}

CardList GameBoardController::GetChainList(const std::shared_ptr<CardData>& targetData,
                                           const CardList& existingNeighbours) {
    if (!targetData) return {};
    // Only the target's position is used, so the chain starts from the card now lying there, even
    // if targetData is a copy. A cell that is not ACTIVE has no chain.
    CardElementController* cell = GetCardElementFromPosition(targetData->position());
    if (!cell || cell->GetState() != CardElementState::ACTIVE) return {};
    return cell->GetNeighboursRecursive(existingNeighbours, true, false);
}

CardList GameBoardController::GetValidNeighboursForCardData(const std::shared_ptr<CardData>& dataValue) const {
    CardList out;
    if (!dataValue) return out;
    CardElementController* cell = GetCardElementFromPosition(dataValue->position());
    if (!cell) return out;
    // The links are tested against dataValue itself, not the record in the cell, so a changed copy
    // can be tried out at that place.
    for (const auto& n : cell->GetNeighbours())
        if (n && CardElementController::IsLinked(*dataValue, *n)) out.push_back(n);
    return out;
}

bool GameBoardController::IsInBoard(const CardData& card) const {
    return card.x >= 1 && card.x <= static_cast<float>(columns) && card.y >= 1 && card.y <= static_cast<float>(rows);
}

bool GameBoardController::IsBoardCell(const CardElementController& cell) const {
    // Until a released strip snaps, a wrap-around copy still carries the
    // position of the card it mirrors, which is on the board itself.
    return IsInBoard(*cell.GetData()) && (!cell.isExtraCard || slideSnapped_);
}

// Coordinates come from the records, since list order stops matching the layout once cards slide.
// Places that no board cell claims keep the grid's default value.
rules::Grid GameBoardController::BuildGrid() const {
    rules::Grid grid(columns, rows);
    for (auto& ref : elementsList) {
        const CardElementController* cell = ref.get();
        if (!cell || !IsBoardCell(*cell)) continue;
        const CardData& card = *cell->GetData();
        grid.at({static_cast<int>(card.x), static_cast<int>(card.y)}) = {card.level, card.type()};
    }
    return grid;
}

template <typename Pred>
CardList GameBoardController::CopiesWhere(Pred pred) const {
    // The copies let callers change the result without touching the board, and the predicate runs
    // first so only matches are copied.
    CardList out;
    for (auto& ref : elementsList)
        if (auto* cell = ref.get(); cell && IsBoardCell(*cell) && pred(*cell->GetData()))
            out.push_back(cell->GetData()->GetCopy());
    return out;
}

template <typename Pred>
int GameBoardController::CountWhere(Pred pred) const {
    // Applies the same filter as CopiesWhere, so a count equals the length of the matching list.
    int n = 0;
    for (auto& ref : elementsList)
        if (auto* cell = ref.get(); cell && IsBoardCell(*cell) && pred(*cell->GetData())) ++n;
    return n;
}

namespace {
auto OfType(CardType value) {
    return [value](const CardData& card) { return card.type() == value; };
}
// Takes the card as non-const because fetching its blocked sides may have to parse them first. The
// raw pointer relies on the card holding on to that record.
auto PlainWithBlockedLinks(int count) {
    return [count](CardData& card) {
        if (card.type() != CardType::STANDARD) return false;
        // The record once parsed, without a shared copy per card and count.
        const BlockedSidesData* sides = card._blockedSidesData ? card._blockedSidesData.get() : card.GetBlockedSidesData().get();
        return sides->GetBlockedLinksCount() == count;
    };
}
}  // namespace

CardList GameBoardController::GetBoardDataList() const {
    return CopiesWhere([](const CardData&) { return true; });
}

CardList GameBoardController::GetBoardDataListByType(CardType value) const { return CopiesWhere(OfType(value)); }

CardList GameBoardController::GetBoardDataListByBlockedLinks(int blockedLinksCount) const {
    return CopiesWhere(PlainWithBlockedLinks(blockedLinksCount));
}

CardList GameBoardController::GetFilledCardsList() const {
    return CopiesWhere([](const CardData& card) { return card.level > 0; });
}

int GameBoardController::CountCardsByType(CardType value) const { return CountWhere(OfType(value)); }

int GameBoardController::CountCardsByBlockedLinks(int blockedLinksCount) const {
    return CountWhere(PlainWithBlockedLinks(blockedLinksCount));
}

// One pass replaces a count per type; out must have room for TYPE_COUNT entries. Empty cells count
// under their type too, and type values out of range are skipped.
void GameBoardController::CountCardsByEveryType(int out[TYPE_COUNT]) const {
    std::fill(out, out + TYPE_COUNT, 0);
    for (auto& ref : elementsList)
        if (auto* cell = ref.get(); cell && IsBoardCell(*cell)) {
            const int t = cell->GetData()->typeValue;
            if (t >= 0 && t < TYPE_COUNT) ++out[t];
        }
}

void GameBoardController::CountCardsByEveryBlockedLinks(int out[4]) const {
    std::fill(out, out + 4, 0);
    for (auto& ref : elementsList)
        if (auto* cell = ref.get(); cell && IsBoardCell(*cell)) {
            CardData& card = *cell->GetData();
            if (card.type() != CardType::STANDARD) continue;
            const BlockedSidesData* sides =
                card._blockedSidesData ? card._blockedSidesData.get() : card.GetBlockedSidesData().get();
            const int n = sides->GetBlockedLinksCount();
            // Only entries 1 to 3 are filled; plain cards with no blocked link are left out, so
            // entry 0 stays 0.
            if (n >= 1 && n <= 3) ++out[n];
        }
}

bool GameBoardController::HasEmptyCard() const {
    return CountWhere([](const CardData& card) { return card.level == 0; }) > 0;
}

// Appends without clearing out, and keeps duplicates. With minLevel 4, a PASSIVE card of level 3
// is added, while level 4 and empty cells are not.
void GameBoardController::CollectStrandedLevels(int minLevel, std::vector<int>& out) const {
    for (auto& ref : elementsList) {
        auto* cell = ref.get();
        if (!cell || !IsInBoard(*cell->GetData())) continue;
        int level = cell->GetData()->level;
        if (level != 0 && level < minLevel && cell->GetState() == CardElementState::PASSIVE) out.push_back(level);
    }
}

void GameBoardController::CollectObstacleLevels(std::vector<int>& out) const {
    // Also appends, one entry per obstacle, so equal levels appear more than once.
    for (auto& ref : elementsList) {
        auto* cell = ref.get();
        if (cell && IsInBoard(*cell->GetData()) && cell->GetData()->type() == CardType::OBSTACLE)
            out.push_back(cell->GetData()->level);
    }
}

int GameBoardController::GetAverageLevelDistinct() const {
    // Asked several times per generated card: keep one scratch list.
    static std::vector<int> distinct;
    // Clearing keeps the allocated memory for the next call. The list is shared by all calls, so
    // they must not overlap across threads.
    distinct.clear();
    long long sum = 0;
    for (auto& ref : elementsList) {
        auto* cell = ref.get();
        if (!cell) continue;
        const CardData& card = *cell->GetData();
        if (card.type() != CardType::STANDARD || card.level == 0) continue;
        // Each level counts once however many cards have it: levels 2, 2, 2 and 6 average (2 + 6)
        // / 2 = 4, not 3. The division rounds down, and a board without filled plain cards gives
        // 0.
        if (std::find(distinct.begin(), distinct.end(), card.level) != distinct.end()) continue;
        distinct.push_back(card.level);
        sum += card.level;
    }
    return distinct.empty() ? 0 : static_cast<int>(sum / static_cast<long long>(distinct.size()));
}

void GameBoardController::RefreshCardsUI() {
    for (auto& ref : elementsList)
        if (auto* cell = ref.get()) cell->UpdateUI();
}

void GameBoardController::OnPointerUp(CardElementController* originController) {
    // Ends the press animation on other cells that still show it; the originating cell is skipped.
    for (auto& ref : elementsList) {
        auto* cell = ref.get();
        if (cell && cell != originController && cell->IsInputAnimationShowing()) cell->AnimateAtInputUp();
    }
}

}  // namespace game
