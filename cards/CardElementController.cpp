#include "cards/CardElementController.h"

#include <algorithm>
#include <cmath>

#include "board/GameBoardController.h"
#include "core/ActionManager.h"
#include "engine/Statics.h"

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

bool CardElementController::IsLinked(const CardData& reference, const CardData& neighbour) {
    CardType type = neighbour.type();
    if (type == CardType::OBSTACLE || type == CardType::HEAVY) return false;
    if (neighbour.level != reference.level) return false;
    if (std::fabs(neighbour.x - reference.x) > 1 || std::fabs(neighbour.y - reference.y) > 1) return false;
    bool stripeH = reference.type() == CardType::STRIPE_H || type == CardType::STRIPE_H;
    bool stripeV = reference.type() == CardType::STRIPE_V || type == CardType::STRIPE_V;
    if (neighbour.x != reference.x && stripeH) return false;
    if (neighbour.y != reference.y && stripeV) return false;
    return true;
}

void CardElementController::CheckNeighbours() {
    if (state == CardElementState::EMPTY) return;
    if (data->type() == CardType::OBSTACLE || data->type() == CardType::HEAVY) return;
    auto reference = (isSliding && slidingCardData ? slidingCardData : data)->GetCopy();
    for (const auto& n : neighbours) {
        if (n && IsLinked(*reference, *n)) {
            SetState(CardElementState::ACTIVE);
            return;
        }
    }
    if (state != CardElementState::PASSIVE) SetState(CardElementState::PASSIVE);
}

CardList CardElementController::GetNeighboursRecursive(const CardList& existingNeighbours, bool /*filterByLevelAndType*/,
                                                       bool /*neighboursSliding*/) {
    // Every caller filters by level and type and walks a board at rest, so
    // that is the only walk there is.
    CardList result = existingNeighbours;
    if (!Contains(result, data)) result.push_back(data);
    GameBoardController* board = GameBoardController::GetInstance();
    for (const auto& n : neighbours) {
        if (!n || Contains(result, n) || !IsLinked(*data, *n)) continue;
        result.push_back(n);
        if (!board) continue;
        for (auto& more : board->GetChainList(n, result))
            if (!Contains(result, more)) result.push_back(more);
    }
    CardList unique;
    for (auto& card : result)
        if (!Contains(unique, card)) unique.push_back(card);
    return unique;
}

// --- the look ---------------------------------------------------------------------

void CardElementController::UpdateUI() {
    if (auto* text = parts_.levelText.get()) text->text = data->level > 0 ? data->GetLevelRichText() : "";
}

void CardElementController::SetEmptyBackgroundFill(float amount) {
    if (auto* image = parts_.emptyBackgroundImage.get()) image->fillAmount = amount;
}

void CardElementController::SetSize(engine::Vector2 size) {
    gameObject()->SetSize(size);
    if (auto* bg = parts_.background.get()) bg->SetSize(size);
}

void CardElementController::AnimateAtCreateCard(FillDirection direction) {
    if (auto* empty = parts_.emptyBackgroundImage.get()) {
        bool vertical = direction == FillDirection::TOP || direction == FillDirection::BOTTOM;
        empty->type = engine::ImageType::Filled;
        empty->fillMethod = vertical ? engine::FillMethod::Vertical : engine::FillMethod::Horizontal;
        // TOP grows from the bottom, BOTTOM from the top, LEFT from the left, RIGHT from the right.
        switch (direction) {
            case FillDirection::TOP: empty->fillOrigin = engine::OriginBottom; break;
            case FillDirection::BOTTOM: empty->fillOrigin = engine::OriginTop; break;
            case FillDirection::LEFT: empty->fillOrigin = engine::OriginLeft; break;
            case FillDirection::RIGHT: empty->fillOrigin = engine::OriginRight; break;
        }
    }
    if (auto* image = parts_.backgroundImage.get()) image->fillAmount = 0;
    SetEmptyBackgroundFill(1);
}

void CardElementController::AnimateAtFill(const std::shared_ptr<CardData>&) {
    ResetCircle();
    if (auto* image = parts_.backgroundImage.get()) image->fillAmount = 1;
    SetEmptyBackgroundFill(0);
}

void CardElementController::AnimateAtInputUp() { ResetCircle(); }

bool CardElementController::IsInputAnimationShowing() const {
    const engine::SceneObject* circle = parts_.circle.get();
    return circle && (circle->localScale.x != 0 || circle->localScale.y != 0);
}

void CardElementController::AnimateInPipelineCreate() {
    ResetCircle();
    if (auto* image = parts_.backgroundImage.get()) image->fillAmount = 1;
    SetEmptyBackgroundFill(0);
}

void CardElementController::AnimateInPipeline(engine::Vector3 position, engine::Vector3 scale) {
    gameObject()->SetLocalPosition(position);
    gameObject()->localScale = scale;
}

void CardElementController::AnimateInPipeLineAtGrab() {
    if (auto* image = parts_.backgroundImage.get()) image->fillAmount = 0;
}

void CardElementController::AnimateInPipeLineAtInputDown(engine::Vector2 inputPos) {
    if (auto* mask = parts_.circleMask.get()) mask->SetActive(true);
    if (auto* circle = parts_.circle.get()) {
        circle->SetLocalPosition({inputPos.x, inputPos.y, 0});
        circle->localScale = {0.3f, 0.3f, 1};
    }
}

void CardElementController::AnimateInPipeLineAtInputUp() { ResetCircle(); }

void CardElementController::AnimateAtEraseGameOver(FillDirection) {
    if (auto* image = parts_.backgroundImage.get()) image->fillAmount = 0;
    SetEmptyBackgroundFill(0);
    previousData = data->GetCopy();
    data->level = 0;
    data->GetBlockedSidesData()->ClearBlocking();
    SetState(CardElementState::EMPTY);
}

void CardElementController::ResetCircle() {
    if (auto* circle = parts_.circle.get()) {
        circle->SetLocalPosition({0, 0, 0});
        circle->localScale = {0, 0, 0};
    }
    if (auto* mask = parts_.circleMask.get()) mask->SetActive(false);
}

}  // namespace game
