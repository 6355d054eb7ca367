#pragma once
// The base of the game's plain (non-component) managers: a host creates one,
// calls Init once, and may ask whether that happened.
namespace game {

class BaseManager {
public:
    virtual ~BaseManager() = default;
    virtual void Init() = 0;
    bool HasInitialized() const { return Initialized; }

protected:
    bool Initialized = false;
};

}  // namespace game
