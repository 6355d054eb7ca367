// How a card cell looks and sounds: the redraw after every state change with
// its colour transition and the lift of linked cards, the short animations of
// press, release, fill, merge, erase, slide and game over, and the sounds.
// None of this decides anything about the game; the game states the fill and
// the merge hold are handed back here when their animations end.
#include <cmath>

#include "animation/AnimationsDurationsModel.h"
#include "animation/AnimatorExecutive.h"
#include "animation/CardFeedbackController.h"
#include "animation/FeedbackLayerController.h"
#include "cards/BlockedSidesGroupController.h"
#include "cards/CardElementController.h"
#include "cards/CardResourcesController.h"
#include "cards/ColorThemeManager.h"
#include "cards/ColorsModel.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "persistence/Preferences.h"

namespace game {
namespace {

using Durations = AnimationsDurationsModel;

constexpr float CIRCLE_PRESSED = 0.45f;
constexpr float CIRCLE_PIPELINE_ECHO = 0.3f;
constexpr float FILL_FADE = 0.1f;
constexpr float PIPELINE_CREATE_DELAY = 0.1f;
constexpr float LIFT = 15;
constexpr float LIFT_DURATION = 0.1f;
constexpr float STATE_TRANSITION = 0.1f;
constexpr float PASSIVE_TRANSITION = 0.25f;
constexpr float SHADOW_SHADE = 0.6f;
constexpr float COMBO_PITCH_STEP = 0.05f;
constexpr float COMBO_VOLUME_STEP = 0.01f;
constexpr float COMBO_DELAY_STEP = 0.02f;

// An animation that ends hands the game back only from the hold it knows: a
// pause, a slide or an end sequence that began meanwhile keeps its state.
void ReturnToPlayingFrom(GameState hold) {
    if (GameStateManager::currentState() == hold) GameStateManager::ChangeState(GameState::PLAYING);
}

// Types whose number sits on a see-through face, over the board. Their own
// level colour washed over the board is too close to that colour for a
// number to read (about 2.4 : 1), so it is drawn in the theme's ink, which
// reads on the board and on every level colour alike.
bool NumberOnSeeThroughFace(CardType type) {
    return type == CardType::OBSTACLE || type == CardType::STRIPE_H || type == CardType::STRIPE_V;
}

// The colour a card's number settles in. The ink is looked up on every call,
// so a number redrawn after a theme switch takes the new theme's.
engine::Color NumberColor(CardType type, const CardGraphicsSettings& g) {
    return NumberOnSeeThroughFace(type) ? ColorThemeManager::InkColor() : g.textColor;
}

engine::Color Opaque(engine::Color c) { return {c.r, c.g, c.b, 1}; }

// The cell's extras (settle, feather); a cell built without them plays none.
CardFeedbackController* Feedback(const engine::SceneObject* cell) {
    return cell ? cell->GetComponent<CardFeedbackController>() : nullptr;
}

// A directed fill or wipe runs along the direction's axis.
void FillAlong(engine::Image& image, FillDirection direction) {
    const bool vertical = direction == FillDirection::TOP || direction == FillDirection::BOTTOM;
    image.type = engine::ImageType::Filled;
    image.fillMethod = vertical ? engine::FillMethod::Vertical : engine::FillMethod::Horizontal;
}

}  // namespace

engine::Color CardElementController::LevelColor(int level) { return ColorsModel::GetColorByLevel(level); }

// --- small setters ------------------------------------------------------------------

void CardElementController::EnsureGraphics() {
    if (!cardGraphics) cardGraphics = CardResourcesController::GetInstance()->GetDefaultGraphics();
}

engine::Color CardElementController::TextColorByType() const {
    return NumberColor(data->type(), *cardGraphics);
}

void CardElementController::SetText(const std::string& text) {
    if (auto* t = parts_.levelText.get()) t->text = text;
}

void CardElementController::SetTextColor(engine::Color color) {
    if (auto* t = parts_.levelText.get()) t->color = color;
}

void CardElementController::SetBackgroundColor(engine::Color color) {
    if (auto* image = parts_.backgroundImage.get()) image->color = color;
}

void CardElementController::SetBackgroundSprite(const std::string& sprite) {
    if (auto* image = parts_.backgroundImage.get(); image && image->sprite != sprite) image->sprite = sprite;
}

void CardElementController::SetEmptyBackgroundFill(float amount) {
    if (auto* image = parts_.emptyBackgroundImage.get()) image->fillAmount = amount;
}

void CardElementController::SetColorBackgroundFill(float amount) {
    if (auto* image = parts_.backgroundImage.get()) image->fillAmount = amount;
}

void CardElementController::SetSize(engine::Vector2 size) {
    gameObject()->SetSize(size);
    // The game-over enlargement sizes the colour background on its own;
    // back at card size it fills its card again.
    if (auto* background = parts_.background.get()) background->sizeDelta = {0, 0};
}

std::string CardElementController::StatePicture() const {
    const CardGraphicsSettings& g = *cardGraphics;
    return state == CardElementState::ACTIVE && data->type() == CardType::STANDARD ? g.active
                                                                                     : g.GetSpriteByType(data->type());
}

void CardElementController::BlockSidesBasedOnPosition() {
    auto sides = data->GetBlockedSidesData();
    // Only plain cards show blocked sides.
    if (data->type() != CardType::STANDARD) sides->ClearBlocking();
    if (auto* group = parts_.blockedSides.get()) group->SetBlockActive(*sides);
}

// --- the redraw -----------------------------------------------------------------------

void CardElementController::UpdateUI() {
    StopRoutine(redraw_);
    redraw_ = {};
    // A hidden cell is skipped; its next redraw catches up.
    if (!isActiveAndEnabled()) return;
    redraw_ = StartRoutine(Redraw());
}

void CardElementController::RestartColorTransition() {
    StopRoutine(transition_);
    transition_ = StartRoutine(Transition());
}

void CardElementController::StartLiftChange() {
    StopRoutine(lift_);
    lift_ = StartRoutine(ChangeGraphicsState());
}

engine::Routine CardElementController::Redraw() {
    if (!data) co_await engine::WaitForFrame();
    EnsureGraphics();
    if (auto* feedback = Feedback(gameObject())) feedback->shownLevel = data->level;
    const CardGraphicsSettings& g = *cardGraphics;
    const engine::Color dataColor = LevelColor(data->level);
    engine::Color backgroundColor = g.empty_card_color;
    isTransitioning = false;
    BlockSidesBasedOnPosition();
    if (auto* empty = parts_.emptyBackgroundImage.get()) empty->color = g.empty_card_color;
    const std::string level = data->GetLevelRichText();

    switch (state) {
        case CardElementState::PREPARING:
            transitionTextColor = TextColorByType();
            backgroundColor = dataColor;
            SetText(level);
            SetTextColor(transitionTextColor);
            SetBackgroundSprite(g.GetSpriteByType(data->type()));
            SetBackgroundColor(backgroundColor);
            break;

        case CardElementState::EMPTY:
            if (previousState == CardElementState::ACTIVE) {
                // The erase wipes the colour away: keep it while the card settles.
                isTransitioning = true;
                transitionDuration = STATE_TRANSITION;
                backgroundColor = transitionBackColor = LevelColor(previousData->level);
                // The number stays as it was until it goes with the card.
                transitionTextColor = NumberColor(previousData->type(), g);
                RestartColorTransition();
                StartLiftChange();
                co_await lift_;
                SetText("");
                isTransitioning = false;
                SetBackgroundColor(backgroundColor);
            } else {
                SetTextColor(dataColor);
                SetText("");
                SetBackgroundColor(g.empty_card_color);
            }
            break;

        case CardElementState::PASSIVE: {
            backgroundColor = transitionBackColor = dataColor;
            const std::string chosen = g.GetSpriteByType(data->type());
            transitionTextColor = TextColorByType();
            SetText(level);
            isTransitioning = true;
            switch (previousState) {
                case CardElementState::PREPARING: break;
                case CardElementState::EMPTY:
                    SetBackgroundColor(backgroundColor);
                    SetTextColor(transitionTextColor);
                    break;
                case CardElementState::PASSIVE:
                    transitionDuration = isSliding ? 0 : PASSIVE_TRANSITION;
                    RestartColorTransition();
                    SetTextColor(transitionTextColor);
                    break;
                case CardElementState::ACTIVE: RestartColorTransition(); break;
            }
            StartLiftChange();
            // No wait at all for no transition: the card takes input at once.
            if (transitionDuration > 0) co_await engine::WaitForSeconds(transitionDuration);
            isTransitioning = false;
            SetBackgroundSprite(chosen);
            SetBackgroundColor(backgroundColor);
            break;
        }

        case CardElementState::ACTIVE: {
            backgroundColor = transitionBackColor = dataColor;
            transitionTextColor = TextColorByType();
            const bool pictured = parts_.backgroundImage && !parts_.backgroundImage->sprite.empty();
            if (previousState == CardElementState::PASSIVE && pictured) {
                isTransitioning = true;
                SetText(level);
                transitionDuration = STATE_TRANSITION;
                RestartColorTransition();
                StartLiftChange();
                co_await engine::WaitForSeconds(STATE_TRANSITION);
            } else if (previousState == CardElementState::ACTIVE) {
                isTransitioning = true;
                co_await engine::WaitForSeconds(STATE_TRANSITION);
                SetText(level);
                transitionDuration = STATE_TRANSITION;
                RestartColorTransition();
                StartLiftChange();
                co_await engine::WaitForSeconds(STATE_TRANSITION);
            } else {
                // Straight from empty (a slide sets states directly): no waiting,
                // but the card must still show its number and lift.
                SetText(level);
                SetTextColor(transitionTextColor);
                StartLiftChange();
            }
            isTransitioning = false;
            SetBackgroundSprite(StatePicture());
            SetBackgroundColor(backgroundColor);
            break;
        }
    }
}

engine::Routine CardElementController::Transition() {
    engine::Image* image = parts_.backgroundImage.get();
    const engine::Color remembered = image ? image->color : engine::Color::White();
    for (float elapsed = 0; elapsed < transitionDuration; elapsed += engine::Time::deltaTime()) {
        if ((image = parts_.backgroundImage.get()) && image->color != transitionBackColor)
            image->color = engine::Color::Lerp(remembered, transitionBackColor, elapsed / transitionDuration);
        SetTextColor(transitionTextColor);
        co_await engine::WaitForFrame();
    }
    SetBackgroundColor(transitionBackColor);
    SetTextColor(transitionTextColor);
}

// The shadow is switched off once the card lies flat and still: a shadow
// right under a see-through face would only darken it.
void CardElementController::SettleShadow() {
    engine::Shadow* shadow = parts_.shadow.get();
    if (!shadow || shadow->effectDistance.x != 0 || shadow->effectDistance.y != 0) return;
    auto it = AnimatorExecutive::shadowTweensCollection.find(parts_.background.get());
    if (it != AnimatorExecutive::shadowTweensCollection.end() && it->second.IsRunning()) return;
    shadow->SetEnabled(false);
}

engine::Routine CardElementController::ChangeGraphicsState() {
    if ((state == CardElementState::EMPTY && previousState == CardElementState::EMPTY) ||
        (state == CardElementState::PASSIVE && previousState == CardElementState::PASSIVE)) {
        SettleShadow();
        co_return;
    }
    engine::Shadow* shadow = parts_.shadow.get();
    engine::SceneObject* content = parts_.backgroundContent.get();
    if (!shadow || !content) co_return;
    if (data->level > 0) {
        engine::Color c = LevelColor(data->level);
        c = {c.r * SHADOW_SHADE, c.g * SHADOW_SHADE, c.b * SHADOW_SHADE, c.a};
        shadow->effectColor = c;
        if (previousData->level < data->level)
            AnimatorExecutive::AnimateShadowColor(this, parts_.background, c, LIFT_DURATION);
    }
    const float lift = state == CardElementState::ACTIVE ? LIFT : 0;
    if (std::lround(shadow->effectDistance.y) == std::lround(-lift)) {
        SettleShadow();
        co_return;
    }
    if (lift > 0) shadow->SetEnabled(true);
    const engine::Vector3 at = content->localPosition();
    if (isExtraCard) {
        content->SetLocalPosition({at.x, lift, at.z});
        shadow->effectDistance = {shadow->effectDistance.x, -lift};
    } else {
        AnimatorExecutive::AnimatePosition(this, content, {at.x, lift, 0}, LIFT_DURATION, Ease::Linear);
        auto drop = AnimatorExecutive::AnimateShadow(this, parts_.background, {shadow->effectDistance.x, -lift},
                                                     LIFT_DURATION, Ease::Linear);
        co_await engine::WaitForSeconds(LIFT_DURATION);
        co_await drop;
    }
    SettleShadow();
}

void CardElementController::ResetGraphicState() {
    if (auto* content = parts_.backgroundContent.get()) {
        AnimatorExecutive::StopAnimations(content);
        engine::Vector3 p = content->localPosition();
        content->SetLocalPosition({p.x, 0, p.z});
    }
    if (auto* shadow = parts_.shadow.get()) {
        AnimatorExecutive::StopAnimations(parts_.background);
        shadow->effectDistance = {0, 0};
        shadow->SetEnabled(false);
    }
}

// --- the press circle -------------------------------------------------------------------

void CardElementController::ResetCircle() {
    if (auto* circle = parts_.circle.get()) {
        circle->SetLocalPosition({0, 0, 0});
        circle->localScale = {0, 0, 0};
    }
    if (auto* mask = parts_.circleMask.get()) mask->SetActive(false);
}

engine::Vector2 CardElementController::RelativePoint(engine::Vector2 inputPos) const {
    if (referenceSize.x == 0 || referenceSize.y == 0) return {};
    engine::Vector2 screen{inputPos.x * static_cast<float>(engine::Screen::width()) / referenceSize.x,
                           inputPos.y * static_cast<float>(engine::Screen::height()) / referenceSize.y};
    engine::SceneObject* mask = parts_.circleMask.get();
    return (mask ? mask : gameObject())->WorldToLocal(screen);
}

void CardElementController::ShowCircle(engine::Vector2 point, engine::Color color, float scale) {
    if (auto* mask = parts_.circleMask.get()) mask->SetActive(true);
    engine::SceneObject* circle = parts_.circle.get();
    if (!circle) return;
    circle->SetLocalPosition({point.x, point.y, 0});
    circle->localScale = {0, 0, 1};
    if (auto* image = parts_.circleImage.get()) image->color = Opaque(color);
    if (isActiveAndEnabled())
        AnimatorExecutive::AnimateScale(this, circle, {scale, scale, 1}, Durations::CARD_INPUT_DOWN, Ease::Linear);
    else
        circle->localScale = {scale, scale, 1};
}

bool CardElementController::IsInputAnimationShowing() const {
    const engine::SceneObject* circle = parts_.circle.get();
    return circle && (circle->localScale.x != 0 || circle->localScale.y != 0);
}

void CardElementController::AnimateAtInputDown(engine::Vector2 inputPos) {
    const engine::Vector2 point = RelativePoint(inputPos);
    PipeLineController::AnimateBlockAtInputDown(point);
    auto current = PipeLineController::GetCopyOfCurrentCardData();
    if (state == CardElementState::EMPTY) SetColorBackgroundFill(0);
    ShowCircle(point, LevelColor(current ? current->level : 0), CIRCLE_PRESSED);
}

void CardElementController::AnimateDownAtPrepareLevelUp(engine::Vector2 inputPos, int newLevel) {
    ShowCircle(RelativePoint(inputPos), LevelColor(newLevel), CIRCLE_PRESSED);
}

void CardElementController::AnimateAtInputUp() {
    PipeLineController::AnimateBlockAtInputUp();
    StopRoutine(inputUp_);
    if (!isActiveAndEnabled()) {
        ResetCircle();
        if (state == CardElementState::EMPTY) SetColorBackgroundFill(0);
        return;
    }
    inputUp_ = StartRoutine(InputUpAnimation(false));
}

engine::Routine CardElementController::InputUpAnimation(bool pipelineEcho) {
    const float duration = Durations::CARD_INPUT_UP;
    co_await AnimatorExecutive::AnimateScale(this, parts_.circle, {0, 0, 1}, duration, Ease::Linear);
    ResetCircle();
    if (!pipelineEcho && state == CardElementState::EMPTY) SetColorBackgroundFill(0);
}

void CardElementController::AnimateInPipeLineAtInputDown(engine::Vector2 inputPos) {
    EnsureGraphics();
    ShowCircle(inputPos, cardGraphics->empty_card_color, CIRCLE_PIPELINE_ECHO);
}

void CardElementController::AnimateInPipeLineAtInputUp() {
    StopRoutine(inputUp_);
    if (!isActiveAndEnabled()) {
        ResetCircle();
        return;
    }
    inputUp_ = StartRoutine(InputUpAnimation(true));
}

void CardElementController::AnimateInPipeLineAtGrab() {
    EnsureGraphics();
    if (auto* mask = parts_.circleMask.get()) mask->SetActive(true);
    if (auto* image = parts_.circleImage.get()) image->color = Opaque(cardGraphics->empty_card_color);
    // The card empties: a disc of the empty colour swallows it.
    if (isActiveAndEnabled())
        AnimatorExecutive::AnimateScale(this, parts_.circle, {1, 1, 1}, Durations::PIPELINE_CARD_GRAB, Ease::Linear);
    else if (auto* circle = parts_.circle.get())
        circle->localScale = {1, 1, 1};
}

// --- fill and level-up ----------------------------------------------------------------

void CardElementController::AnimateAtFill(const std::shared_ptr<CardData>& card) {
    AnimatorExecutive::StopAnimations(parts_.circle);
    // An inactive cell cannot host the animation; it shows the card at once
    // and holds nothing.
    if (!isActiveAndEnabled()) {
        ResetCircle();
        EnsureGraphics();
        SetBackgroundSprite(StatePicture());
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
    EnsureGraphics();
    const CardType type = card ? card->type() : CardType::NULL_;
    const int level = card ? card->level : data->level;
    PlayOnFillSoundEffect(type);
    const bool needsAlphaTransition = IsReplaceable(type);

    if (auto* mask = parts_.circleMask.get()) mask->SetActive(true);
    if (auto* image = parts_.circleImage.get()) image->color = Opaque(LevelColor(level));
    // A see-through card's number keeps its ink all through the fill: it reads
    // on the empty cell, on the disc and on the face, so it never changes colour.
    if (state == CardElementState::EMPTY) SetColorBackgroundFill(0);
    co_await AnimatorExecutive::AnimateScale(this, parts_.circle, {1, 1, 1}, Durations::CARD_FILL_UP, Ease::Linear);

    // The board may have linked the card while it filled (the last cards of
    // a deal): it keeps the linked face the redraw gave it.
    SetBackgroundSprite(StatePicture());
    SetColorBackgroundFill(1);
    if (needsAlphaTransition) {
        // The see-through faces come in through the disc rather than under it.
        SetTextColor(NumberOnSeeThroughFace(type) ? NumberColor(type, *cardGraphics) : LevelColor(data->level));
        AnimatorExecutive::AnimateFade(this, parts_.circle, 0, FILL_FADE, Ease::Linear);
        AnimatorExecutive::AnimateFade(this, parts_.background, 1, FILL_FADE, Ease::Linear);
        co_await engine::WaitForSeconds(FILL_FADE);
    }
    if (auto* mask = parts_.circleMask.get()) mask->SetActive(false);
    SetEmptyBackgroundFill(0);
    ResetCircle();
    // A heavy card's number went the level colour for the fade; on its solid
    // face it must come back, or it vanishes into the card. A see-through
    // card's stays in its ink.
    if (needsAlphaTransition) SetTextColor(NumberColor(type, *cardGraphics));
    if (hold) ReturnToPlayingFrom(GameState::ANIMATING);
    // The card is in: it lands, after the game is handed back.
    if (auto* feedback = Feedback(gameObject())) feedback->Settle();
}

void CardElementController::AnimateAtLevelUp(int newLevel) {
    AnimatorExecutive::StopAnimations(parts_.circle);
    if (!isActiveAndEnabled()) return;
    StartRoutine(LevelUpAnimation(newLevel));
    // The burst and the "+N" count the levels this merge added: the new
    // level over the one the card showed when it was tapped.
    auto* layer = FeedbackLayerController::GetInstance();
    engine::SceneObject* face = parts_.backgroundContent.get();
    if (!layer || !face) return;
    auto* feedback = Feedback(gameObject());
    const int gain = feedback && feedback->shownLevel > 0 ? newLevel - feedback->shownLevel : 0;
    EnsureGraphics();
    const engine::Vector3 scale = face->lossyScale();
    layer->PlayMerge(face->position().xy(), {face->rectSize().x * scale.x, face->rectSize().y * scale.y},
                     Opaque(LevelColor(newLevel)), Opaque(cardGraphics->textColor), gain);
}

engine::Routine CardElementController::LevelUpAnimation(int newLevel) {
    if (auto* image = parts_.circleImage.get()) image->color = Opaque(LevelColor(newLevel));
    if (auto* mask = parts_.circleMask.get()) mask->SetActive(true);
    co_await AnimatorExecutive::AnimateScale(this, parts_.circle, {1, 1, 1}, Durations::CARD_FILL_UP, Ease::Linear);
    SetColorBackgroundFill(1);
    if (auto* mask = parts_.circleMask.get()) mask->SetActive(false);
    SetEmptyBackgroundFill(0);
    ResetCircle();
    ReturnToPlayingFrom(GameState::ANIMATING);
}

// --- board appear, erase, game over -----------------------------------------------------

void CardElementController::AnimateAtCreateCard(FillDirection direction) {
    if (auto* empty = parts_.emptyBackgroundImage.get()) {
        FillAlong(*empty, direction);
        // TOP grows from the bottom, BOTTOM from the top, LEFT from the left, RIGHT from the right.
        switch (direction) {
            case FillDirection::TOP: empty->fillOrigin = engine::OriginBottom; break;
            case FillDirection::BOTTOM: empty->fillOrigin = engine::OriginTop; break;
            case FillDirection::LEFT: empty->fillOrigin = engine::OriginLeft; break;
            case FillDirection::RIGHT: empty->fillOrigin = engine::OriginRight; break;
        }
    }
    SetColorBackgroundFill(0);
    SetEmptyBackgroundFill(0);
    if (isActiveAndEnabled() && parts_.emptyBackgroundImage)
        AnimatorExecutive::AnimateImageFill(this, parts_.emptyBackgroundImage->gameObject(), 1, Durations::CARD_CREATE,
                                            Ease::Linear);
    else
        SetEmptyBackgroundFill(1);
}

void CardElementController::AnimateAtErase(FillDirection direction) {
    engine::Image* colour = parts_.backgroundImage.get();
    engine::Image* empty = parts_.emptyBackgroundImage.get();
    if (!colour || !empty) return;
    // The colour drains towards the side the chain came from; the empty fill follows it in.
    const bool colourAtStart = direction == FillDirection::TOP || direction == FillDirection::LEFT;
    FillAlong(*colour, direction);
    FillAlong(*empty, direction);
    colour->fillOrigin = colourAtStart ? 0 : 1;
    empty->fillOrigin = colourAtStart ? 1 : 0;
    colour->fillAmount = 1;
    empty->fillAmount = 0;
    if (!isActiveAndEnabled()) {
        colour->fillAmount = 0;
        empty->fillAmount = 1;
        return;
    }
    AnimatorExecutive::AnimateImageFill(this, parts_.background, 0, Durations::CARD_ERASE, Ease::EaseInSine);
    AnimatorExecutive::AnimateImageFill(this, empty->gameObject(), 1, Durations::CARD_ERASE, Ease::EaseInSine);
    if (auto* feedback = Feedback(gameObject()))
        feedback->SoftenWipe(parts_.backgroundImage, colour->color, Durations::CARD_ERASE);
}

void CardElementController::AnimateAtEraseGameOver(FillDirection direction) {
    // The card is cleared at once, so the end sequences see the board as it
    // now is; what is shown wipes away after it.
    const bool filled = data->level > 0;
    const engine::Color shown = parts_.backgroundImage ? parts_.backgroundImage->color : engine::Color::White();
    ClearAfterGameOver();
    if (filled) SetBackgroundColor(shown);
    if (!isActiveAndEnabled()) {
        SetColorBackgroundFill(0);
        SetEmptyBackgroundFill(0);
        return;
    }
    StartRoutine(EraseGameOverAnimation(direction, filled));
}

engine::Routine CardElementController::EraseGameOverAnimation(FillDirection direction, bool filled) {
    const int origin = direction == FillDirection::TOP || direction == FillDirection::LEFT ? 0 : 1;
    for (engine::Image* image : {parts_.backgroundImage.get(), parts_.emptyBackgroundImage.get()}) {
        if (!image) continue;
        FillAlong(*image, direction);
        image->fillOrigin = origin;
    }
    engine::ObjectRef target = filled ? parts_.background
                               : parts_.emptyBackgroundImage ? engine::ObjectRef(parts_.emptyBackgroundImage->gameObject())
                                                             : engine::ObjectRef();
    if (auto* feedback = Feedback(gameObject()); feedback && filled && parts_.backgroundImage)
        feedback->SoftenWipe(parts_.backgroundImage, parts_.backgroundImage->color, Durations::CARD_ERASE_GAME_OVER);
    co_await AnimatorExecutive::AnimateImageFill(this, target, 0, Durations::CARD_ERASE_GAME_OVER, Ease::EaseInSine);
}

void CardElementController::ClearAfterGameOver() {
    previousData = data->GetCopy();
    data->level = 0;
    data->GetBlockedSidesData()->ClearBlocking();
    SetState(CardElementState::EMPTY);
}

void CardElementController::EraseElementAtGameOver(FillDirection fillDirection) { AnimateAtEraseGameOver(fillDirection); }

void CardElementController::AnimateAtGameOverDestroyBlock() {
    engine::SceneObject* self = gameObject();
    const engine::Vector3 to{0, 0, self->localScale.z};
    if (isActiveAndEnabled())
        AnimatorExecutive::AnimateScale(this, self, to, Durations::CARD_DESTROY_GAME_OVER, Ease::EaseInQuad);
    else
        self->localScale = to;
}

// --- the pipeline's cards ---------------------------------------------------------------

void CardElementController::AnimateInPipelineCreate() {
    if (!isActiveAndEnabled()) {
        ResetCircle();
        SetColorBackgroundFill(1);
        SetEmptyBackgroundFill(0);
        return;
    }
    StartRoutine(PipelineCreateAnimation());
}

engine::Routine CardElementController::PipelineCreateAnimation() {
    co_await engine::WaitForSeconds(PIPELINE_CREATE_DELAY);
    EnsureGraphics();
    ResetCircle();
    const CardType type = data->type();
    const engine::Color levelColor = LevelColor(data->level);
    if (auto* image = parts_.circleImage.get()) image->color = Opaque(levelColor);
    if (auto* mask = parts_.circleMask.get()) mask->SetActive(true);
    SetColorBackgroundFill(0);
    co_await AnimatorExecutive::AnimateScale(this, parts_.circle, {1, 1, 1}, Durations::CARD_FILL_UP, Ease::Linear);
    SetColorBackgroundFill(1);
    if (type == CardType::OBSTACLE || type == CardType::HEAVY) {
        SetTextColor(NumberOnSeeThroughFace(type) ? NumberColor(type, *cardGraphics) : levelColor);
        AnimatorExecutive::AnimateFade(this, parts_.circle, 0, FILL_FADE, Ease::Linear);
        AnimatorExecutive::AnimateFade(this, parts_.background, 1, FILL_FADE, Ease::Linear);
        co_await engine::WaitForSeconds(FILL_FADE);
        SetTextColor(NumberColor(type, *cardGraphics));
    }
    if (auto* mask = parts_.circleMask.get()) mask->SetActive(false);
    SetEmptyBackgroundFill(0);
    ResetCircle();
}

void CardElementController::AnimateInPipeline(engine::Vector3 position, engine::Vector3 scale) {
    engine::SceneObject* self = gameObject();
    if (!isActiveAndEnabled()) {
        self->SetLocalPosition(position);
        self->localScale = scale;
        return;
    }
    // Depth orders the queue rather than moving it: it changes at once.
    self->positionZ = position.z;
    const float t = Durations::PIPELINE_MOVE_CARD;
    AnimatorExecutive::AnimatePosition(this, self, position, t, Ease::EaseOutSine);
    AnimatorExecutive::AnimateScale(this, self, scale, t, Ease::EaseOutSine);
}

// --- slides -----------------------------------------------------------------------------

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
        self, {position.x, position.y, 0}, Durations::CARD_AFTER_SLIDE_MOVE, Ease::EaseOutSine));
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
    PlayOnHeavySoundEffect();
    const engine::Vector3 rest = initialBlockAnimatedScale;
    const float z = gameObject()->localScale.z;
    const float half = Durations::CARD_HEAVY_SHAKE;
    co_await StartRoutine(AnimatorExecutive::AnimateScaleRoutine(gameObject(), {rest.x * 1.1f, rest.y * 1.1f, z},
                                                                 half, Ease::EaseOutSine));
    co_await StartRoutine(
        AnimatorExecutive::AnimateScaleRoutine(gameObject(), {rest.x, rest.y, z}, half, Ease::EaseInSine));
    playingHeavyAnimation = false;
}

// --- sounds -----------------------------------------------------------------------------

void CardElementController::Play(const CardAudioSettings& settings, float pitchOffset, float volumeOffset,
                                 float delay) {
    engine::AudioSource* source = parts_.audioSource.get();
    if (!source) return;
    if (settings.audioClip) {
        source->SetClip(settings.audioClip);
        source->SetVolume(settings.volume);
        source->SetPitch(settings.pitch);
    }
    source->SetPitch(source->pitch() + pitchOffset);
    source->SetVolume(source->volume() + volumeOffset);
    if (delay > 0)
        source->PlayDelayed(delay);
    else
        source->Play();
}

void CardElementController::PlayOnFillSoundEffect(CardType fillingType) {
    engine::AudioSource* source = parts_.audioSource.get();
    if (!source) return;
    source->Stop();
    if (!SoundModel::soundEnabled()) return;
    CardResourcesController* res = CardResourcesController::GetInstance();
    switch (fillingType) {
        case CardType::STANDARD: Play(res->standardOnFill, 0, 0, 0); return;
        case CardType::OBSTACLE: Play(res->obstacleOnFill, 0, 0, 0); return;
        case CardType::HEAVY: Play(res->heavyOnFill, 0, 0, 0); return;
        case CardType::BOMB: Play(res->bombOnFill, 0, 0, 0); return;
        case CardType::STRIPE_H:
        case CardType::STRIPE_V: Play(res->stripeOnFill, 0, 0, 0); return;
        case CardType::NULL_: Play({}, 0, 0, 0); return;
    }
    // A sound is not worth stopping a fill for.
    engine::Log::Error("Argument out of range: fillingType " + std::to_string(static_cast<int>(fillingType)));
}

void CardElementController::PlayOnEraseSound() {
    engine::AudioSource* source = parts_.audioSource.get();
    if (!source) return;
    source->Stop();
    if (!SoundModel::soundEnabled()) return;
    CardResourcesController* res = CardResourcesController::GetInstance();
    CardAudioSettings settings;  // no clip: keep the loaded one
    switch (data->type()) {
        case CardType::STANDARD: settings = res->standardOnErase; break;
        case CardType::OBSTACLE: settings = res->obstacleOnErase; break;
        case CardType::HEAVY: settings = res->heavyOnErase; break;
        case CardType::STRIPE_H:
        case CardType::STRIPE_V: settings = res->stripeOnErase; break;
        default: break;
    }
    const int step = onEraseCombo++;
    Play(settings, step * COMBO_PITCH_STEP, step * COMBO_VOLUME_STEP, step * COMBO_DELAY_STEP);
}

void CardElementController::PlayOnHeavySoundEffect() {
    engine::AudioSource* source = parts_.audioSource.get();
    if (!source) return;
    source->Stop();
    if (!SoundModel::soundEnabled()) return;
    Play(CardResourcesController::GetInstance()->heavyOnDeny, 0, 0, 0);
}

}  // namespace game
