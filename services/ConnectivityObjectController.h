#pragma once
// Makes a control follow the connection: greyed out, or hidden, while the
// game is offline. Until the first check answers, the control keeps the
// state the screen gave it.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Event.h"

namespace game {

enum class ConnectivityBehaviour : std::int32_t { DisableInteractivity = 0, DisableSceneObject = 1 };

class ConnectivityObjectController : public engine::Component {
public:
    // --- scene settings ---
    ConnectivityBehaviour behaviour = ConnectivityBehaviour::DisableInteractivity;
    // A button, toggle or input field; unset: the one on this object.
    engine::Ref<engine::Component> target;

    void OnConnectivityChanged(bool connected);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::EventToken token_ = 0;
};

}  // namespace game
