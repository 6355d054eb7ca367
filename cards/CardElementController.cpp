#include "cards/CardElementController.h"

#include <algorithm>
#include <cmath>

#include "animation/AnimationsDurationsModel.h"
#include "animation/AnimatorExecutive.h"
#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/ActionManager.h"
#include "core/GameStateManager.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Statics.h"
#include "engine/Time.h"
#include "ui/CanvasUtils.h"

namespace game {

int CardElementController::onEraseCombo = 0;

namespace {
const bool kReset = engine::Statics::Register([] { CardElementController::onEraseCombo = 0; });

bool Contains(const CardList& list, const std::shared_ptr<CardData>& card) {
    return std::find(list.begin(), list.end(), card) != list.end();
}

// An animation that ends hands the game back only from the hold it knows: a
// pause, a slide or an end sequence that began meanwhile keeps its state.
void ReturnToPlayingFrom(GameState hold) {
    if (GameStateManager::currentState() == hold) GameStateManager::ChangeState(GameState::PLAYING);
}

constexpr float FILL_UP = 0.25f;
constexpr float FILL_FADE = 0.1f;
constexpr float LEVEL_UP = 0.25f;
constexpr float CIRCLE_PRESSED = 0.45f;
constexpr float SHAKE_HALF = 0.2f;
}  // namespace

CardElementController::CardElementController(CardElementParts parts) : parts_(std::move(parts)) {}

void CardElementController::Awake() {
    ResetCircle();
    if (auto* image = parts_.backgroundImage.get()) image->fillAmount = 0;
    SetEmptyBackgroundFill(0);
    onEraseCombo = 0;
}

void CardElementController::Start() {
    float width = 1080;
    if (engine::Canvas* canvas = CanvasUtils::GetCanvas(gameObject()))
        if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>()) width = scaler->referenceResolution.x;
    float aspect = engine::Camera::main().aspect();
    referenceSize = {width, aspect > 0 ? width / aspect : width, 0};
}

engine::Vector2 CardElementController::ToReferenceUnits(engine::Vector2 screenPos) {
    // Input can reach a cell in the frame it was made, before its Start.
    if (referenceSize.x == 0) Start();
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

void CardElementController::SetColorBackgroundFill(float amount) {
    if (auto* image = parts_.backgroundImage.get()) image->fillAmount = amount;
}

void CardElementController::AnimateAtFill(const std::shared_ptr<CardData>& card) {
    // An inactive cell cannot host the animation; it shows the card at once
    // and holds nothing.
    if (!isActiveAndEnabled()) {
        ResetCircle();
        SetColorBackgroundFill(1);
        SetEmptyBackgroundFill(0);
        return;
    }
    StartRoutine(FillAnimation(card));
}

void CardElementController::AnimateAtFillFromInput(const std::shared_ptr<CardData>& card) { AnimateAtFill(card); }

engine::Routine CardElementController::FillAnimation(std::shared_ptr<CardData> card) {
    // Only a fill in play holds the game; the cards of a loading board
    // arrive without letting input in halfway.
    const GameState at = GameStateManager::currentState();
    const bool hold = at == GameState::PLAYING || at == GameState::ANIMATING;
    if (hold) GameStateManager::ChangeState(GameState::ANIMATING);
    co_await engine::WaitForSeconds(FILL_UP);
    SetColorBackgroundFill(1);
    if (card && IsReplaceable(card->type())) co_await engine::WaitForSeconds(FILL_FADE);
    ResetCircle();
    SetEmptyBackgroundFill(0);
    if (hold) ReturnToPlayingFrom(GameState::ANIMATING);
}

void CardElementController::AnimateAtInputDown(engine::Vector2 inputPos) {
    PipeLineController::AnimateBlockAtInputDown(RelativePoint(inputPos));
    if (state == CardElementState::EMPTY) SetColorBackgroundFill(0);
    ShowCircle(inputPos, CIRCLE_PRESSED);
}

void CardElementController::AnimateDownAtPrepareLevelUp(engine::Vector2 inputPos, int /*newLevel*/) {
    ShowCircle(inputPos, CIRCLE_PRESSED);
}

void CardElementController::AnimateAtInputUp() {
    PipeLineController::AnimateBlockAtInputUp();
    ResetCircle();
    if (state == CardElementState::EMPTY) SetColorBackgroundFill(0);
}

void CardElementController::AnimateAtLevelUp(int /*newLevel*/) {
    if (!isActiveAndEnabled()) return;
    StartRoutine(LevelUpAnimation());
}

engine::Routine CardElementController::LevelUpAnimation() {
    co_await engine::WaitForSeconds(LEVEL_UP);
    SetColorBackgroundFill(1);
    SetEmptyBackgroundFill(0);
    ResetCircle();
    ReturnToPlayingFrom(GameState::ANIMATING);
}

void CardElementController::AnimateAtErase(FillDirection /*direction*/) {
    SetColorBackgroundFill(0);
    SetEmptyBackgroundFill(1);
}

void CardElementController::AnimateAtGameOverDestroyBlock() {
    gameObject()->localScale = {0, 0, gameObject()->localScale.z};
}

void CardElementController::ResetGraphicState() {
    if (auto* bg = parts_.background.get()) {
        engine::Vector3 p = bg->localPosition();
        bg->SetLocalPosition({p.x, 0, p.z});
    }
}

void CardElementController::PlayOnEraseSound() {}

void CardElementController::EraseElementAtGameOver(FillDirection fillDirection) { AnimateAtEraseGameOver(fillDirection); }

void CardElementController::MoveToPositionAfterSlide(engine::Vector3 position) {
    if (!isActiveAndEnabled()) {
        gameObject()->SetLocalPosition({position.x, position.y, 0});
        ReturnToPlayingFrom(GameState::SLIDING);
        return;
    }
    StartRoutine(MoveAfterSlide(position));
}

engine::Routine CardElementController::MoveAfterSlide(engine::Vector3 position) {
    engine::SceneObject* self = gameObject();
    self->positionZ = 0;
    co_await StartRoutine(AnimatorExecutive::AnimatePositionRoutine(
        self, {position.x, position.y, 0}, AnimationsDurationsModel::CARD_AFTER_SLIDE_MOVE, Ease::EaseOutSine));
    self->SetLocalPosition({position.x, position.y, 0});
    ReturnToPlayingFrom(GameState::SLIDING);
}

void CardElementController::AnimateHeavyShake() {
    if (playingHeavyAnimation || !isActiveAndEnabled()) return;
    StartRoutine(HeavyShake());
}

engine::Routine CardElementController::HeavyShake() {
    playingHeavyAnimation = true;
    engine::Log::Info("Animate Heavy shake at: " + std::to_string(engine::Time::time()));
    const engine::Vector3 rest = initialBlockAnimatedScale;
    const float z = gameObject()->localScale.z;
    co_await StartRoutine(AnimatorExecutive::AnimateScaleRoutine(gameObject(), {rest.x * 1.1f, rest.y * 1.1f, z},
                                                                 SHAKE_HALF, Ease::EaseOutSine));
    co_await StartRoutine(
        AnimatorExecutive::AnimateScaleRoutine(gameObject(), {rest.x, rest.y, z}, SHAKE_HALF, Ease::EaseInSine));
    playingHeavyAnimation = false;
}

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

void CardElementController::ShowCircle(engine::Vector2 inputPos, float scale) {
    if (auto* mask = parts_.circleMask.get()) mask->SetActive(true);
    if (auto* circle = parts_.circle.get()) {
        engine::Vector2 p = RelativePoint(inputPos);
        circle->SetLocalPosition({p.x, p.y, 0});
        circle->localScale = {scale, scale, 1};
    }
}

engine::Vector2 CardElementController::RelativePoint(engine::Vector2 inputPos) const {
    if (referenceSize.x == 0 || referenceSize.y == 0) return {};
    engine::Vector2 screen{inputPos.x * static_cast<float>(engine::Screen::width()) / referenceSize.x,
                           inputPos.y * static_cast<float>(engine::Screen::height()) / referenceSize.y};
    return gameObject()->WorldToLocal(screen);
}

void CardElementController::ResetCircle() {
    if (auto* circle = parts_.circle.get()) {
        circle->SetLocalPosition({0, 0, 0});
        circle->localScale = {0, 0, 0};
    }
    if (auto* mask = parts_.circleMask.get()) mask->SetActive(false);
}

}  // namespace game
