/*
 * Subscribes to the connectivity event in Awake and applies each answer to either the whole scene
 * object or one control on it. The token from Awake ties the two ends together: OnDestroy uses it
 * to unsubscribe.
 */
#include "services/ConnectivityObjectController.h"

#include <string>

#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/UI.h"
#include "services/ConnectivityManager.h"

namespace game {

namespace {
// Tries the three control types in turn, since each has its own `interactable` field. A null
// control matches none of them and gives false, which the caller turns into a warning.
bool SetInteractable(engine::Component* control, bool on) {
    if (auto* b = dynamic_cast<engine::Button*>(control)) {
        b->interactable = on;
    } else if (auto* t = dynamic_cast<engine::Toggle*>(control)) {
        t->interactable = on;
    } else if (auto* f = dynamic_cast<engine::InputField*>(control)) {
        f->interactable = on;
    } else {
        return false;
    }
    return true;
}
}  // namespace

void ConnectivityObjectController::Awake() {
    // A target set in the scene is kept; otherwise the first match wins, in the order button,
    // toggle, input field. It may still be null afterwards.
    if (!target) {
        engine::SceneObject* o = gameObject();
        engine::Component* control = o->GetComponent<engine::Button>();
        if (!control) control = o->GetComponent<engine::Toggle>();
        if (!control) control = o->GetComponent<engine::InputField>();
        target = control;
    }
    // The lambda holds a bare `this`, so the subscription must not outlive the object.
    token_ = ConnectivityManager::OnConnectivityChanged.Add([this](bool connected) { OnConnectivityChanged(connected); });
}

void ConnectivityObjectController::OnDestroy() { ConnectivityManager::OnConnectivityChanged.Remove(token_); }

void ConnectivityObjectController::OnConnectivityChanged(bool connected) {
    engine::Log::Info("Connectivity object changed: " + gameObject()->name() + "|" + (connected ? "True" : "False"));
    switch (behaviour) {
        // Hiding does not unsubscribe, as only OnDestroy does that, so a later `true` can show the
        // object again.
        case ConnectivityBehaviour::DisableSceneObject: gameObject()->SetActive(connected); break;
        case ConnectivityBehaviour::DisableInteractivity:
            if (!SetInteractable(target.get(), connected))
                engine::Log::Warning("Connectivity object " + gameObject()->name() + " has no control to follow");
            break;
    }
}

}  // namespace game
