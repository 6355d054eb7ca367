#pragma once
// The tween engine. A tween moves one property of a scene object from its
// current value to an end value over `duration` seconds of game time and
// leaves it exactly at the end value.
//
// Each property kind keeps a registry of the tween running on each target:
// starting a registered tween stops the previous one of the same kind on that
// target where it stands, and the new one continues from there. Kinds are
// independent, so a scale and a position tween on one object run side by side.
//
// Three ways to start each kind:
//   AnimateScale(target, ...)        registered, hosted by the executive
//   AnimateScale(host, target, ...)  registered, ends when `host` ends
//   AnimateScaleRoutine(target, ...) not started nor registered: co_await it
//                                    inside your own routine
#include <string>
#include <unordered_map>

#include "animation/Easing.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace game {

// Target -> the routine of its registered tween. Keyed by address only: an
// entry does not keep its target alive, and a destroyed target's entry stays
// until it is replaced or removed.
using TweenRegistry = std::unordered_map<const engine::SceneObject*, engine::RoutineHandle>;

class AnimatorExecutive : public engine::Component {
public:
    // The live executive; one is made on its own root object when none is.
    static AnimatorExecutive* GetInstance();
    static AnimatorExecutive* instance;

    static TweenRegistry scaleTweensCollection;
    static TweenRegistry positionTweensCollection;
    static TweenRegistry sizeTweensCollection;
    static TweenRegistry fadeTweensCollection;
    static TweenRegistry colorTweensCollection;
    static TweenRegistry imageFillTweensCollection;
    static TweenRegistry rotationTweensCollection;
    static TweenRegistry shadowTweensCollection;
    static TweenRegistry shadowColorTweensCollection;

    using ObjectRef = engine::ObjectRef;
    using Handle = engine::RoutineHandle;
    using Routine = engine::Routine;
    using Component = engine::Component;

    // Local scale.
    static Handle AnimateScale(ObjectRef target, engine::Vector3 newValue, float duration, Ease ease);
    static Handle AnimateScale(Component* routineHost, ObjectRef target, engine::Vector3 newValue, float duration, Ease ease);
    static Routine AnimateScaleRoutine(ObjectRef target, engine::Vector3 newValue, float duration, Ease ease);

    // Anchored position (x, y; z unused).
    static Handle AnimatePosition(ObjectRef target, engine::Vector3 newValue, float duration, Ease ease);
    static Handle AnimatePosition(Component* routineHost, ObjectRef target, engine::Vector3 newValue, float duration, Ease ease);
    static Routine AnimatePositionRoutine(ObjectRef target, engine::Vector3 newValue, float duration, Ease ease);

    // Size of the layout rectangle (x, y; z unused).
    static Handle AnimateSize(ObjectRef target, engine::Vector3 newValue, float duration, Ease ease);
    static Handle AnimateSize(Component* routineHost, ObjectRef target, engine::Vector3 newValue, float duration, Ease ease);
    static Routine AnimateSizeRoutine(ObjectRef target, engine::Vector3 newValue, float duration, Ease ease);

    // Local rotation, each quaternion component eased on its own.
    static Handle AnimateRotation(ObjectRef target, engine::Quaternion newValue, float duration, Ease ease);
    static Handle AnimateRotation(Component* routineHost, ObjectRef target, engine::Quaternion newValue, float duration, Ease ease);
    static Routine AnimateRotationRoutine(ObjectRef target, engine::Quaternion newValue, float duration, Ease ease);

    // Opacity of the image, else of the sprite; the colour channels stay.
    static Handle AnimateFade(ObjectRef target, float newValue, float duration, Ease ease);
    static Handle AnimateFade(Component* routineHost, ObjectRef target, float newValue, float duration, Ease ease);
    static Routine AnimateFadeRoutine(ObjectRef target, float newValue, float duration, Ease ease);

    // Colour of the image or text, else of the sprite; always linear.
    static Handle AnimateColor(ObjectRef target, engine::Color newValue, float duration);
    static Handle AnimateColor(Component* routineHost, ObjectRef target, engine::Color newValue, float duration);
    static Handle AnimateColor(ObjectRef target, const std::string& newValue, float duration);
    static Routine AnimateColorRoutine(ObjectRef target, engine::Color newValue, float duration);

    // Fill amount of the image, 0 to 1.
    static Handle AnimateImageFill(ObjectRef target, float newValue, float duration, Ease ease);
    static Handle AnimateImageFill(Component* routineHost, ObjectRef target, float newValue, float duration, Ease ease);
    static Routine AnimateImageFillRoutine(ObjectRef target, float newValue, float duration, Ease ease);

    // Distance of the shadow effect.
    static Handle AnimateShadow(ObjectRef target, engine::Vector2 newValue, float duration, Ease ease);
    static Handle AnimateShadow(Component* routineHost, ObjectRef target, engine::Vector2 newValue, float duration, Ease ease);
    static Routine AnimateShadowRoutine(ObjectRef target, engine::Vector2 newValue, float duration, Ease ease);

    // Colour of the shadow effect; always linear.
    static Handle AnimateShadowColor(ObjectRef target, engine::Color newValue, float duration);
    static Handle AnimateShadowColor(Component* routineHost, ObjectRef target, engine::Color newValue, float duration);
    static Handle AnimateShadowColor(ObjectRef target, const std::string& newValue, float duration);
    static Routine AnimateShadowColorRoutine(ObjectRef target, engine::Color newValue, float duration);

    // Stops the target's registered tweens of every kind but size, leaving
    // their entries to be replaced by the next tween of that kind.
    static void StopAnimations(ObjectRef target);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
