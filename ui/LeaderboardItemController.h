#pragma once
// One row of the leaderboard: the player's name and the colour reached, in
// that colour; this device's own rows in bold.
#include <string>

#include "engine/Component.h"
#include "engine/UI.h"
#include "services/LeaderboardData.h"
#include "ui/SuperListController.h"

namespace game {

class LeaderboardItemController : public engine::Component, public IListableItemRenderer<LeaderboardData> {
public:
    static constexpr std::size_t MAXIMUM_NAME_LENGTH = 30;

    // --- scene settings ---
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> levelText;
    // The two faces a row is written in: the texts' bold flag.
    bool simpleFont = false;
    bool boldFont = true;

    LeaderboardData data;

    void UpdateUI() override;
    void SetData(const LeaderboardData& value) override;
    const LeaderboardData& GetData() const override { return data; }
    engine::SceneObject* GetSceneObject() const override { return gameObject(); }

    // The name as a row shows it: control characters and broken UTF-8 left
    // out, and past MAXIMUM_NAME_LENGTH characters cut to that many plus "...".
    static std::string DisplayName(const std::string& name);
    // `text` without control characters and broken UTF-8, cut after
    // `maxCharacters` characters; `cut` says whether anything was left over.
    static std::string CleanText(const std::string& text, std::size_t maxCharacters, bool* cut = nullptr);
};

}  // namespace game
