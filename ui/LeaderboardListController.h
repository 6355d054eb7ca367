#pragma once
// The leaderboard's list: fetched rows, thinned and ordered, one row per
// frame. A failed fetch leaves what it showed and says why in the alert.
#include <random>
#include <vector>

#include "engine/Event.h"
#include "services/LeaderboardCollection.h"
#include "services/ServiceCode.h"
#include "ui/LeaderboardItemController.h"
#include "ui/SuperListController.h"

namespace game {

struct ServiceResult;

class LeaderboardListController : public SuperListController<LeaderboardData, LeaderboardItemController> {
public:
    static LeaderboardListController* instance;
    static LeaderboardListController* GetInstance() { return instance; }

    static constexpr const char* EMPTY_TEXT = "Leaderboard is empty.";
    static constexpr const char* FETCH_FAILED_TEXT =
        "Failed to get leaderboard list, please check your internet connection.";

    void CalculateSize();
    void RequestLeaderboardData();
    void UpdateLeaderboardList(std::vector<LeaderboardData> list);
    void OnGetLeaderboardSucces(const std::shared_ptr<ServiceResult>& result);
    void OnGetLeaderboardFail(ServiceCode code);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::EventToken successToken_ = 0;
    engine::EventToken failToken_ = 0;
    bool subscribed_ = false;
    // Not the game's stream: which rows a trim drops must not shift the cards.
    std::mt19937 random_{std::random_device{}()};
};

// Shows the message alert with `text`; logged when the screen has none.
void ShowMessageAlert(const std::string& text);

}  // namespace game
