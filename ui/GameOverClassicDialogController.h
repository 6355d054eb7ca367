#pragma once
// The classic game-over panel: the colour and level the game reached, beside
// the enlarged top card, with the restart button and the leaderboard entry.
#include <memory>

#include "core/CardData.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"

namespace game {

class GameOverClassicDialogController : public engine::Component {
public:
    static GameOverClassicDialogController* instance;
    static GameOverClassicDialogController* GetInstance() { return instance; }

    // --- scene settings ---
    engine::Ref<engine::Image> blockImage;
    engine::Ref<engine::Text> blockLevel;
    engine::Ref<engine::Text> colorNameText;
    engine::Ref<engine::Text> colorValueText;
    engine::Ref<engine::Text> quoteText;
    engine::ObjectRef leaderboardContent;
    engine::ObjectRef leaderboardInput;
    engine::Ref<engine::Button> submitButton;

    std::shared_ptr<CardData> topData;

    // Reads the current session's top card; call it before the session is
    // cleared at the end of the game.
    void UpdateUI();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
