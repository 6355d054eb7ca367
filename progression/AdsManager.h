#pragma once
// The place for rewarded adverts. No advert network is linked into the game,
// so nothing is ever shown and AdWatchSuccess is never raised by the game
// itself; the unlock points still take their reward from it, so a network
// wired in later only has to raise it. A host constructs the manager and
// calls Init.
#include <functional>
#include <string>

#include "engine/Event.h"
#include "progression/BaseManager.h"
#include "progression/CurrencyData.h"

namespace game {

class AdsManager : public BaseManager {
public:
    // The game's identifiers at the first network, one per platform.
    std::string AndroidGameId;
    std::string iOSGameId;

    static engine::Event<> AdWatchSuccess;
    static engine::Event<> AdManagerInitialized;

    DateTime TimeDisplayNextAds;  // kept for spacing adverts out; nothing reads it yet
    float HoursTillNextAd = 0.5f;
    bool ShowAds = false;

    // Sets the advert button's usable state. The button sets this when it is
    // created, since the manager cannot reach up to the screen's controls.
    static std::function<void(bool)> setAdButtonInteractable;

    AdsManager() = default;
    ~AdsManager() override;
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    void Init() override;
    // After a watched advert: the button is usable only while adverts show.
    void HandleAds();
    bool ShouldShowAds() const { return false; }

    // No network is linked: these show nothing.
    void ShowRewardedAd() {}
    void ShowInterstitial() {}
    void ShowMoreApps() {}
    void ShowRewardedAdNetworkA() {}
    void ShowRewardedAdNetworkB();

private:
    engine::EventToken handleToken_ = 0;
};

}  // namespace game
