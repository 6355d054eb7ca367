/*
 * Connects the advert-watched event to the advert button. Init subscribes HandleAds to
 * AdWatchSuccess, and each raise then passes ShowAds to the button's callback if one is set.
 */
#include "progression/AdsManager.h"

#include "engine/Log.h"
#include "engine/Statics.h"

namespace game {

engine::Event<> AdsManager::AdWatchSuccess;
engine::Event<> AdsManager::AdManagerInitialized;
std::function<void(bool)> AdsManager::setAdButtonInteractable;

namespace {
// The events and the callback are static and outlive any manager, so their reset is registered
// with engine::Statics.
const bool kReset = engine::Statics::Register([] {
    AdsManager::AdWatchSuccess.Clear();
    AdsManager::AdManagerInitialized.Clear();
    AdsManager::setAdButtonInteractable = nullptr;
});
}  // namespace

AdsManager::~AdsManager() {
    if (handleToken_) AdWatchSuccess.Remove(handleToken_);
}

void AdsManager::Init() {
    // The token makes a repeated Init subscribe only once; the destructor needs it to remove the
    // callback, which captures this.
    if (!handleToken_) handleToken_ = AdWatchSuccess.Add([this] { HandleAds(); });
    if (AdManagerInitialized.HasListeners()) AdManagerInitialized.Invoke();
    Initialized = true;
}

void AdsManager::HandleAds() {
    if (setAdButtonInteractable) setAdButtonInteractable(ShowAds);
}

void AdsManager::ShowRewardedAdNetworkB() { engine::Log::Info("AdsManager: the second advert network is not linked"); }

}  // namespace game
