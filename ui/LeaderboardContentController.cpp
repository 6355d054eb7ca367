/*
 * Gathers a player name and the finished game's top level into one leaderboard record, posts it,
 * and reacts to the outcome through the add service's events. ResetUI prepares the panel, and
 * AddItemToLeaderboard checks the name, locks the controls and sends. topData is the state that
 * links the steps: UpdateColor fills it while the session still has cards and the post reads its
 * level later, so ResetUI has to run before the session is cleared. A failure unlocks the
 * controls, while a success leaves them locked until the next ResetUI and opens the leaderboard
 * dialog.
 */
#include "ui/LeaderboardContentController.h"

#include "animation/AnimatorExecutive.h"
#include "cards/ColorsModel.h"
#include "core/ActionsModel.h"
#include "engine/Log.h"
#include "engine/PlatformInfo.h"
#include "engine/Random.h"
#include "engine/Statics.h"
#include "flow/GameModel.h"
#include "services/LeaderboardServices.h"
#include "services/LeaderboardThinning.h"
#include "ui/DialogsManager.h"
#include "ui/LeaderboardItemController.h"
#include "ui/LeaderboardListController.h"

namespace game {

LeaderboardContentController* LeaderboardContentController::instance = nullptr;

// Placeholder players of our own, one offered at every game over.
const std::array<const char*, 13> LeaderboardContentController::ARTISTS_NAMES_LIST = {
    "Ochre Finch",  "Madder Lane",  "Cobalt Wren",   "Umber Quill", "Viridian Moss",
    "Sienna Vale",  "Indigo Rook",  "Carmine Hart",  "Saffron Pike", "Teal Marlow",
    "Gamboge Fern", "Celadon Ash",  "Vermilion Bay",
};

namespace {
const bool kReset = engine::Statics::Register([] { LeaderboardContentController::instance = nullptr; });
}  // namespace

void LeaderboardContentController::Awake() {
    instance = this;
    colorToken_ = ActionsModel::OnTopColorChanged.Add([this](engine::Color c) { UpdateColor(c); });
    failToken_ = AddLeaderboardService::failEvent.Add([this](ServiceCode code) { OnRegisterLeaderboardFail(code); });
    successToken_ = AddLeaderboardService::successEvent.Add(
        [this](std::shared_ptr<ServiceResult> result) { OnRegisterLeaderboardSuccess(result); });
}

// The three callbacks capture `this`, so they have to be removed before the object goes. The
// pointer is cleared only while it still names this object, because a newer panel may have
// replaced it in its own Awake.
void LeaderboardContentController::OnDestroy() {
    ActionsModel::OnTopColorChanged.Remove(colorToken_);
    AddLeaderboardService::failEvent.Remove(failToken_);
    AddLeaderboardService::successEvent.Remove(successToken_);
    if (instance == this) instance = nullptr;
}

void LeaderboardContentController::ResetUI() {
    // The game just ended: its top card is the result, before the session is cleared.
    UpdateColor({});
    if (auto* input = leaderboardInput.get()) {
        // The lookup below is unchecked, so the range has to leave out its upper bound: 13 names
        // give the indices 0 to 12.
        int pick = engine::Random::Range(0, static_cast<int>(ARTISTS_NAMES_LIST.size()));
        input->SetText(ARTISTS_NAMES_LIST[static_cast<std::size_t>(pick)]);
    }
    SetInteractable(true);
}

// The colour passed in is ignored and serves only as a signal. The post needs a level, so the top
// card is read from the session instead.
void LeaderboardContentController::UpdateColor(engine::Color) {
    auto session = GameModel::gameSession();
    auto top = session ? session->GetHighestLevelCard() : nullptr;
    // A cleared session has no cards: the ended game's colour stands.
    if (!top) return;
    // A level without a colour of its own leaves topData as it was.
    if (auto colour = ColorsModel::GetCardColorByLevel(top->level)) topData = *colour;
}

// The cut comes before the trim, so leading spaces use up part of the limit: 3 spaces and 40
// letters are cut to 3 spaces and 37 letters, and 37 letters are sent. Only spaces need trimming,
// since CleanText has already dropped tabs and line breaks as control characters.
std::string LeaderboardContentController::NameToSend(const std::string& typed) {
    std::string clean = LeaderboardItemController::CleanText(typed, MAXIMUM_SENT_NAME_LENGTH);
    std::size_t first = clean.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    std::size_t last = clean.find_last_not_of(' ');
    return clean.substr(first, last - first + 1);
}

void LeaderboardContentController::AddItemToLeaderboard() {
    auto* input = leaderboardInput.get();
    std::string name = input ? NameToSend(input->text()) : "";
    if (name.empty()) {
        // An earlier shake is stopped first, or two routines would move the field at once when
        // submit is pressed repeatedly.
        StopRoutine(shake_);
        shake_ = StartRoutine(ShakeRoutine());
        return;
    }
    LeaderboardData record;
    record.name = name;
    record.level = topData.Level;
    record.dateStamp = static_cast<int>(LeaderboardThinning::DayStamp());
    record.platform = engine::PlatformInfo::platformName();
    record.version = engine::PlatformInfo::version();
    record.deviceId = engine::PlatformInfo::deviceUniqueIdentifier();
    // A device without a usable id posts under a random six-digit number, drawn anew for each
    // post.
    if (record.deviceId.empty() || record.deviceId == "n/a")
        record.deviceId = std::to_string(std::uniform_int_distribution<int>(100000, 999999)(random_));
    // Locking comes before the send: if the failure event fired from inside Execute, a later lock
    // would undo the unlock done by its handler.
    SetInteractable(false);
    AddLeaderboardService::Execute<LeaderboardData>(Serviceable(record));
}

// Every failure code gives the controls back, but only a lost connection is explained to the
// player.
void LeaderboardContentController::OnRegisterLeaderboardFail(ServiceCode code) {
    SetInteractable(true);
    if (code == ServiceCode::CONNECTION_FAILED) ShowMessageAlert(POST_FAILED_TEXT);
}

void LeaderboardContentController::OnRegisterLeaderboardSuccess(const std::shared_ptr<ServiceResult>&) {
    auto* list = LeaderboardListController::GetInstance();
    engine::Log::Info(std::string("Leaderboard list: ") + (list ? list->gameObject()->name() : "null"));
    DialogsManager::ShowDialog(DialogId::LeaderboardDialog, false);
    if (list) list->RequestLeaderboardData();
}

void LeaderboardContentController::SetInteractable(bool on) {
    if (auto* input = leaderboardInput.get()) {
        input->interactable = on;
        // Ends an edit in progress, so typing does not go on in a locked field.
        if (!on) input->DeactivateInputField();
    }
    if (auto* button = submitButton.get()) button->interactable = on;
}

// Swings the field to x 10, then -10, then 0. From rest at 0, the middle move covers 20 units in
// 0.2 s and the outer ones 10 units in 0.1 s, so the average speed stays even over the 0.4 s. The
// last step sets x to 0 whatever it was before; y is kept.
engine::Routine LeaderboardContentController::ShakeRoutine() {
    auto* input = leaderboardInput.get();
    if (!input) co_return;
    engine::ObjectRef target = input->gameObject();
    float y = input->gameObject()->anchoredPosition.y;
    for (auto [x, seconds] : {std::pair{10.0f, 0.1f}, {-10.0f, 0.2f}, {0.0f, 0.1f}})
        co_await StartRoutine(AnimatorExecutive::AnimatePositionRoutine(target, {x, y, 0}, seconds, Ease::EaseOutSine));
}

}  // namespace game
