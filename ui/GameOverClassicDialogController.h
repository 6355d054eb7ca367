#pragma once
// The classic game-over panel: the colour and level the game reached, beside
// the enlarged top card, with the restart button and the leaderboard entry,
// and "New best!" when the game raised the player's best level.
#include <memory>

#include "core/CardData.h"
#include "core/GameSessionData.h"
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

    engine::ObjectRef newBestBadge;  // shown when the game beat the best

    std::shared_ptr<CardData> topData;
    // Whether the game shown beat the best level stored when it began.
    bool newBest = false;

    // Reads the current session's top card; call it before the session is
    // cleared at the end of the game.
    void UpdateUI();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    // The game being watched and the best it has to beat: a new session, or
    // the same one cleared for a new game, starts the watch again.
    const GameSessionData* watched_ = nullptr;
    int watchedLevel_ = 0;
    int bestToBeat_ = 0;
    bool beaten_ = false;
};

}  // namespace game
