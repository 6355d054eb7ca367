/*
 * Announces a new top colour as a timed sequence on one text object. UpdateUI and UpdateColor
 * store the colour in topCardColor and then start the routine, which reads that field as it runs.
 * At most one announcement is kept running, since starting another stops the one before.
 */
#include "ui/TopColorTextController.h"

#include <string>

#include "animation/AnimationsDurationsModel.h"
#include "animation/AnimatorExecutive.h"
#include "cards/ColorsModel.h"
#include "core/ActionsModel.h"
#include "engine/Statics.h"
#include "flow/GameModel.h"
#include "engine/UI.h"
#include "ui/ExtensionMethods.h"
#include "ui/TextFit.h"

namespace game {

TopColorTextController* TopColorTextController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { TopColorTextController::instance = nullptr; });

constexpr float SQUEEZE_SCALE = 0.9f;
constexpr float SQUEEZE_TIME = 0.1f;
constexpr float SWELL_SCALE = 1.1f;
constexpr float SWELL_TIME = 0.2f;
constexpr float SETTLE_TIME = 0.2f;

engine::Vector3 Flat(float s) { return {s, s, 1}; }
}  // namespace

void TopColorTextController::Awake() {
    AbstractTextComponentController::Awake();
    instance = this;
    DisableText();
}

void TopColorTextController::OnDestroy() {
    // A newer controller may have taken over the pointer in its own Awake, so only the current
    // holder clears it.
    if (instance == this) instance = nullptr;
}

void TopColorTextController::Reset() {
    // With level 1's colour stored, a session whose top card is still level 1 makes UpdateUI
    // return without announcing.
    topCardColor = ColorsModel::GetCardColorByLevel(1).value_or(CardColor{});
    ClearText();
}

void TopColorTextController::UpdateUI(bool playSound, bool shouldWait) {
    std::shared_ptr<GameSessionData> session = GameModel::gameSession();
    if (!session) return;
    std::optional<CardColor> colour = ColorsModel::GetCardColorByLevel(session->GetHighestLevelCard()->level);
    // The stored colour is updated before the announcement starts, so a second call with the same
    // colour does not restart it.
    if (!colour || colour->ColorValue == topCardColor.ColorValue) return;
    useSoundEffect = playSound;
    waitBeforeAnimation = shouldWait;
    topCardColor = *colour;
    StartAnnouncement();
}

void TopColorTextController::UpdateColor(const CardColor& c) {
    topCardColor = c;
    StartAnnouncement();
}

void TopColorTextController::FitName() {
    if (lineWidth <= 0) return;
    // For example, 12 characters in a width of 400 give 400 / (12 * 0.68), so size 49; 5
    // characters give 117, which is capped at the default 64.
    if (auto* text = gameObject()->GetComponent<engine::Text>())
        text->fontSize = FitFontSize(topCardColor.FullName, lineWidth, maxFontSize, minFontSize);
}

void TopColorTextController::StartAnnouncement() {
    // The newest colour is the one to announce; an older one still running
    // would overwrite its name half way.
    StopRoutine(announcement_);
    announcement_ = StartRoutine(Announce());
}

engine::Routine TopColorTextController::Announce() {
    engine::SceneObject* o = gameObject();
    if (waitBeforeAnimation) co_await engine::WaitForSeconds(AnimationsDurationsModel::TOP_COLOR_TEXT_UPDATE);
    if (useSoundEffect && isEnabled) PlaySoundEffect();
    AnimatorExecutive::AnimateScale(this, o, Flat(SQUEEZE_SCALE), SQUEEZE_TIME, Ease::EaseInSine);
    // The waits match the animation times, so each step starts as the last one ends: after the
    // optional delay, the swell begins at 0.1 s and the name changes at 0.3 s.
    co_await engine::WaitForSeconds(SQUEEZE_TIME);
    AnimatorExecutive::AnimateScale(this, o, Flat(SWELL_SCALE), SWELL_TIME, Ease::EaseInSine);
    AnimatorExecutive::AnimateColor(this, o, topCardColor.color(), SWELL_TIME);
    co_await engine::WaitForSeconds(SWELL_TIME);
    FitName();
    // The text is changed at the peak of the swell, just after its size was fitted; only the
    // name's line is measured, not the level's.
    SetText(std::to_string(topCardColor.Level) + "\n" + topCardColor.FullName);
    ExtensionMethods::CallAction<engine::Color>(
        this, [](engine::Color c) { ActionsModel::OnTopColorChanged.Invoke(c); }, topCardColor.color());
    AnimatorExecutive::AnimateScale(this, o, Flat(1), SETTLE_TIME, Ease::EaseInSine);
}

}  // namespace game
