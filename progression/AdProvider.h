#pragma once
// The advert networks that take turns, as the unlock-point file stores them.
namespace game {

enum class AdProvider {
    AdNetworkA = 0,  // the engine maker's rewarded-video service
    AdNetworkB = 1,  // a second advert network
    EnumEnd = 2,     // end marker, never a provider
};

}  // namespace game
