/*
 * Connects the leaderboard fetch to the list of rows. RequestLeaderboardData sends the request,
 * and the answer arrives through the two service events subscribed in Start. A success goes
 * through UpdateLeaderboardList, which thins and orders the rows before UpdateList gets them; a
 * failure at most raises an alert. The events belong to the service, not to one request, so a
 * fetch started by the leaderboard dialog is handled here too.
 */
#include "ui/LeaderboardListController.h"

#include "engine/Log.h"
#include "engine/PlatformInfo.h"
#include "engine/Statics.h"
#include "services/LeaderboardServices.h"
#include "services/LeaderboardThinning.h"
#include "ui/ExtensionMethods.h"
#include "ui/MessageAlertController.h"

namespace game {

LeaderboardListController* LeaderboardListController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { LeaderboardListController::instance = nullptr; });
}  // namespace

void ShowMessageAlert(const std::string& text) {
    auto* alert = MessageAlertController::GetInstance();
    if (!alert) {
        engine::Log::Warning("No message alert to show: " + text);
        return;
    }
    alert->Show(false);
    alert->SetMessage(text);
}

void LeaderboardListController::Start() {
    // Set in Start rather than Awake, so GetInstance gives null until the list has started;
    // callers check for that.
    instance = this;
    successToken_ = GetLeaderboardListService::successEvent.Add(
        [this](std::shared_ptr<ServiceResult> result) { OnGetLeaderboardSucces(result); });
    failToken_ = GetLeaderboardListService::failEvent.Add([this](ServiceCode code) { OnGetLeaderboardFail(code); });
    subscribed_ = true;
    CalculateSize();
}

void LeaderboardListController::OnDestroy() {
    // An object can be destroyed before its Start ran. Its tokens are then still the initial 0 and
    // were not handed out by these events, so nothing is removed.
    if (subscribed_) {
        GetLeaderboardListService::successEvent.Remove(successToken_);
        GetLeaderboardListService::failEvent.Remove(failToken_);
    }
    if (instance == this) instance = nullptr;
}

// Takes the height from the parent and keeps its own width. Without a parent the size stays as it
// is.
void LeaderboardListController::CalculateSize() {
    engine::SceneObject* parent = gameObject()->parent();
    if (!parent) return;
    float height = ExtensionMethods::GetRealSize(parent).y;
    gameObject()->SetSize({gameObject()->rectSize().x, height});
    engine::Log::Info("Parent size: " + std::to_string(height));
}

void LeaderboardListController::RequestLeaderboardData() {
    GetLeaderboardListService::Execute<LeaderboardCollection>(nullptr);
}

// The list is taken by value because the thinning works on it in place; the fetched collection
// keeps its rows. The first log line gives the old count and the incoming one, the second what is
// left after thinning.
void LeaderboardListController::UpdateLeaderboardList(std::vector<LeaderboardData> list) {
    engine::Log::Info("Update list with: " + std::to_string(dataList.size()) + "|" + std::to_string(list.size()));
    itemsPositionsList.clear();
    LeaderboardThinning::ThinAndOrder(list, engine::PlatformInfo::deviceUniqueIdentifier(),
                                      LeaderboardThinning::DayStamp(), random_);
    engine::Log::Info("Got leaderboard list count: " + std::to_string(list.size()));
    UpdateList(list);
}

void LeaderboardListController::OnGetLeaderboardSucces(const std::shared_ptr<ServiceResult>& result) {
    // The result, a payload of this type and its data may each be absent, and then the shown rows
    // stay. A collection that is present but empty still goes through as an update.
    const LeaderboardCollection* collection = result ? result->DataAs<LeaderboardCollection>() : nullptr;
    if (collection && collection->data) UpdateLeaderboardList(*collection->data);
}

// Failure codes other than these two pass without an alert.
void LeaderboardListController::OnGetLeaderboardFail(ServiceCode code) {
    if (code == ServiceCode::GET_LEADERBOARD_FAIL) {
        ShowMessageAlert(EMPTY_TEXT);
    } else if (code == ServiceCode::CONNECTION_FAILED) {
        ShowMessageAlert(FETCH_FAILED_TEXT);
    }
}

}  // namespace game
