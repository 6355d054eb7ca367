#pragma once
// The posting panel on the game-over screen: a name field, prefilled with
// one of our placeholder artists, and the submit control. A score is posted
// once per game; a failed post gives the controls back for another try.
#include <array>
#include <memory>
#include <random>
#include <string>

#include "cards/CardColor.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Layout.h"
#include "engine/Routine.h"
#include "engine/UI.h"
#include "services/ServiceCode.h"

namespace game {

struct ServiceResult;

class LeaderboardContentController : public engine::Component {
public:
    static LeaderboardContentController* instance;
    static LeaderboardContentController* GetInstance() { return instance; }

    static const std::array<const char*, 13> ARTISTS_NAMES_LIST;
    static constexpr const char* POST_FAILED_TEXT =
        "Failed to add your score to the leaderboard, please check your internet connection.";
    // Longer names are cut before they are sent.
    static constexpr int MAXIMUM_SENT_NAME_LENGTH = 40;

    // --- scene settings ---
    engine::Ref<engine::InputField> leaderboardInput;
    engine::Ref<engine::Button> submitButton;

    CardColor topData;

    void ResetUI();
    void UpdateColor(engine::Color color);
    void AddItemToLeaderboard();
    void OnRegisterLeaderboardFail(ServiceCode code);
    void OnRegisterLeaderboardSuccess(const std::shared_ptr<ServiceResult>& result);

    // The name as it will be sent: control characters left out, white space
    // trimmed, at most MAXIMUM_SENT_NAME_LENGTH characters. Empty means none.
    static std::string NameToSend(const std::string& typed);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetInteractable(bool on);
    engine::Routine ShakeRoutine();

    engine::EventToken colorToken_ = 0;
    engine::EventToken failToken_ = 0;
    engine::EventToken successToken_ = 0;
    engine::RoutineHandle shake_;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace game
