#pragma once
// The time trial's clock. It counts game time only while the game is in
// play (a pause or a card explanation stops it) and, once it runs out,
// ends the game between moves the way a full board does.
#include "engine/Component.h"

namespace game {

class TimeTrialClock : public engine::Component {
public:
    static TimeTrialClock* GetInstance();

    // A full clock, counting from the next frame.
    void Restart();
    void Stop() { running_ = false; }
    float Remaining() const { return remaining_; }
    bool IsRunning() const { return running_; }
    // The last time trial was ended by this clock.
    bool Expired() const { return expired_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    float remaining_;
    bool running_ = false;
    bool expired_ = false;

    static TimeTrialClock* instance;
};

}  // namespace game
