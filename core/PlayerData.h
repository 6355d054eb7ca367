#pragma once
// The root of the saved game.
#include <memory>

#include "core/Enums.h"
#include "core/GameSessionData.h"

namespace game {

class PlayerData {
public:
    std::shared_ptr<GameSessionData> gameSession = std::make_shared<GameSessionData>(GameMode::CLASSIC);
    // The upgrade chosen for coming games; each new or cleared session takes it.
    UpgradeEffect selectedUpgrade = UpgradeEffect::NoEffect;
};

}  // namespace game
