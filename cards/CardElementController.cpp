#include "cards/CardElementController.h"

#include <algorithm>
#include <cmath>

#include "animation/AnimationsDurationsModel.h"
#include "animation/AnimatorExecutive.h"
#include "cards/PipeLineController.h"
#include "core/ActionManager.h"
#include "core/BoardRules.h"
#include "core/GameStateManager.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Statics.h"
#include "engine/Time.h"

namespace game {

int CardElementController::onEraseCombo = 0;

namespace {
const bool kReset = engine::Statics::Register([] { CardElementController::onEraseCombo = 0; });

bool Contains(const CardList& list, const std::shared_ptr<CardData>& card) {
    return std::find(list.begin(), list.end(), card) != list.end();
}
}  // namespace

CardElementController::CardElementController(CardElementParts parts) : parts_(std::move(parts)) {}

void CardElementController::Awake() {
    ResetCircle();
    if (auto* image = parts_.backgroundImage.get()) image->fillAmount = 0;
    SetEmptyBackgroundFill(0);
    onEraseCombo = 0;
}

void CardElementController::Start() {
    MeasureCanvas();
    EnsureGraphics();
}

void CardElementController::MeasureCanvas() {
    // The canvas's own size in its units: the screen at the canvas's scale,
    // whether that fits the layout's width (a phone) or its height (a tablet).
    if (engine::Canvas* canvas = engine::Canvas::Of(gameObject()->parent()))
        if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>(); scaler && scaler->scaleFactor() > 0) {
            const engine::Vector2 size = engine::Screen::size() / scaler->scaleFactor();
            referenceSize = {size.x, size.y, 0};
            return;
        }
    const float width = 1080, aspect = engine::Camera::main().aspect();
    referenceSize = {width, aspect > 0 ? width / aspect : width, 0};
}

engine::Vector2 CardElementController::ToReferenceUnits(engine::Vector2 screenPos) {
    // Measured at every input: input can reach a cell in the frame it was
    // made, before its Start, and a window can be resized under a card.
    MeasureCanvas();
    return engine::Screen::ToReferenceUnits(screenPos, referenceSize.xy());
}

// --- the record and the state ----------------------------------------------------

void CardElementController::SetData(const std::shared_ptr<CardData>& cardValue, bool inPipeline) {
    data = cardValue ? cardValue->GetCopy() : std::make_shared<CardData>();
    CheckDataForState(inPipeline);
}

void CardElementController::CheckDataForState(bool inPipeline) {
    if (data->level == 0)
        SetState(CardElementState::EMPTY);
    else
        SetState(inPipeline ? CardElementState::PREPARING : CardElementState::PASSIVE);
}

void CardElementController::SetState(CardElementState value) {
    previousState = state;
    state = value;
    UpdateUI();
}

void CardElementController::FillCardFromSavedData(const std::shared_ptr<CardData>& value) {
    AnimateAtFill(value);
    SetData(value);
    ActionManager::OnCardFill(false);
}

// --- neighbours and chains ---------------------------------------------------------

void CardElementController::UpdateNeighbours(std::vector<std::shared_ptr<CardData>> value) {
    neighbours = std::move(value);
    CheckNeighbours();
}

void CardElementController::AddNeighbour(const std::shared_ptr<CardData>& value, bool checkNeighbours) {
    if (value && !Contains(neighbours, value)) neighbours.push_back(value);
    if (checkNeighbours) CheckNeighbours();
}

void CardElementController::RemoveNeighbour(const std::shared_ptr<CardData>& value, bool checkNeighbours) {
    if (value) {
        auto same = [&](const std::shared_ptr<CardData>& n) {
            return n && n->level == value->level && n->x == value->x && n->y == value->y;
        };
        if (auto it = std::find_if(neighbours.begin(), neighbours.end(), same); it != neighbours.end())
            neighbours.erase(it);
    }
    if (checkNeighbours) CheckNeighbours();
}

namespace {
rules::Pos At(const CardData& card) { return {static_cast<int>(card.x), static_cast<int>(card.y)}; }
rules::Card Value(const CardData& card) { return {card.level, card.type()}; }
}  // namespace

bool CardElementController::IsLinked(const CardData& reference, const CardData& neighbour) {
    return rules::IsLinked(Value(reference), At(reference), Value(neighbour), At(neighbour));
}

FillDirection CardElementController::EraseDirection(const CardData& from, const CardData& to) {
    return rules::EraseDirection(At(from), At(to));
}

void CardElementController::CheckNeighbours() {
    if (state == CardElementState::EMPTY) return;
    if (data->type() == CardType::OBSTACLE || data->type() == CardType::HEAVY) return;
    const CardData& reference = *(isSliding && slidingCardData ? slidingCardData : data);
    for (const auto& n : neighbours) {
        if (n && IsLinked(reference, *n)) {
            SetState(CardElementState::ACTIVE);
            return;
        }
    }
    if (state != CardElementState::PASSIVE) SetState(CardElementState::PASSIVE);
}

CardList CardElementController::GetNeighboursRecursive(const CardList& existingNeighbours, bool /*filterByLevelAndType*/,
                                                       bool /*neighboursSliding*/) {
    // Every caller filters by level and type and walks a board at rest, so
    // that is the only walk there is: the rules' chain over the board's
    // cards, as the records of the cells that hold them.
    CardList result = existingNeighbours;
    if (!Contains(result, data)) result.push_back(data);
    if (!cardBoard) return result;  // not on a board: no chain but itself
    for (rules::Pos p : rules::Chain(cardBoard->BuildGrid(), At(*data)))
        if (CardElementController* cell = cardBoard->CellAt(p))
            if (!Contains(result, cell->GetData())) result.push_back(cell->GetData());
    return result;
}

}  // namespace game
