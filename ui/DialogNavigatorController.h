#pragma once
// A control's way to close every dialog at once (a "back to the game" button).
#include "engine/Component.h"

namespace game {

class DialogNavigatorController : public engine::Component {
public:
    // The last navigator started.
    static DialogNavigatorController* Instance;
    static DialogNavigatorController* GetInstance() { return Instance; }

    void HideAll();

protected:
    void Start() override { Instance = this; }
    void OnDestroy() override;
};

}  // namespace game
