#pragma once
// A light panel shown and hidden by its scale alone. The animated forms are
// hooks for subclasses; as they stand an animated show or hide changes
// nothing.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace game {

enum class AlertStatus : std::int32_t { Visible = 0, Hidden = 1 };

class GeneralAlertController : public engine::Component {
public:
    static const engine::Vector2 visibleScale;
    static const engine::Vector2 hiddenScale;

    AlertStatus status = AlertStatus::Visible;

    virtual void Show(bool animate);
    virtual void ShowInstant();
    virtual engine::Routine ShowAnimateRoutine();
    virtual void Hide() { HideInstant(); }
    virtual void Hide(bool animate);
    virtual void HideInstant();
    virtual engine::Routine HideAnimateRoutine();

private:
    void SetScale(engine::Vector2 scale);
};

}  // namespace game
