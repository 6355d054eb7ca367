#pragma once
// The "rate us" button: opens the game's store page, but only when the game
// is online.
#include <functional>
#include <string>

#include "engine/Component.h"

namespace game {

class RatingButtonController : public engine::Component {
public:
    static constexpr const char* STORE_URL_PREFIX_ANDROID = "market://details?id=";

    // --- settings ---
    std::string AppID;
    std::string StoreUrliOS;  // kept with the settings; no iOS build opens it
    // Asked before opening. Unset, the connectivity check answers (offline,
    // so nothing opens, while there is none).
    std::function<bool()> isOnline;

    std::string StoreUrlAndroid() const { return STORE_URL_PREFIX_ANDROID + AppID; }
    void RateApp();

protected:
    void Start() override;
};

}  // namespace game
