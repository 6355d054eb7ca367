/*
 * Runs property tweens as per-frame routines. A small kind struct supplies the registry, the read
 * and the write for one property, and the templates Tween and StartRegistered do the rest for all
 * of them. A registered start stops the tween recorded for the same target and kind, starts a new
 * routine on the chosen host and records its handle; the routine reads its start value, writes an
 * eased value each frame, then sets the end value and removes the record. The Routine variants
 * hand back the bare tween and skip the stop and the recording.
 */
#include "animation/AnimatorExecutive.h"

#include <cmath>
#include <limits>

// Up to the cards: a colour tween given as hex text reads it as the colour list does.
#include "cards/ColorsUtils.h"
#include "engine/Log.h"
#include "engine/Statics.h"
#include "engine/Time.h"
#include "engine/UI.h"

namespace game {

using engine::Color;
using engine::ObjectRef;
using engine::Quaternion;
using engine::RoutineHandle;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

AnimatorExecutive* AnimatorExecutive::instance = nullptr;
// StartRegistered fills these tables. An entry leaves when its tween reaches the end, when a newer
// tween of that kind replaces it, or at the reset below; a tween that is cut short leaves its
// entry behind.
TweenRegistry AnimatorExecutive::scaleTweensCollection;
TweenRegistry AnimatorExecutive::positionTweensCollection;
TweenRegistry AnimatorExecutive::sizeTweensCollection;
TweenRegistry AnimatorExecutive::fadeTweensCollection;
TweenRegistry AnimatorExecutive::colorTweensCollection;
TweenRegistry AnimatorExecutive::imageFillTweensCollection;
TweenRegistry AnimatorExecutive::rotationTweensCollection;
TweenRegistry AnimatorExecutive::shadowTweensCollection;
TweenRegistry AnimatorExecutive::shadowColorTweensCollection;

namespace {
// Forgets the executive and the recorded handles. Clearing a registry does not call Stop on the
// routines it listed.
const bool kReset = engine::Statics::Register([] {
    AnimatorExecutive::instance = nullptr;
    for (TweenRegistry* registry :
         {&AnimatorExecutive::scaleTweensCollection, &AnimatorExecutive::positionTweensCollection,
          &AnimatorExecutive::sizeTweensCollection, &AnimatorExecutive::fadeTweensCollection,
          &AnimatorExecutive::colorTweensCollection, &AnimatorExecutive::imageFillTweensCollection,
          &AnimatorExecutive::rotationTweensCollection, &AnimatorExecutive::shadowTweensCollection,
          &AnimatorExecutive::shadowColorTweensCollection})
        registry->clear();
});

const char* const ERROR_CATCHED = "[ANIMATOR EXECUTIVE] : Error catched here";

// --- the property kinds -------------------------------------------------------------
// Each kind says where its registry is, how to read the start value (a missing
// target or component reads as zero) and how to apply a value.

Vector3 Mix(Vector3 a, Vector3 b, float t, Easing::Function f) { return {f(a.x, b.x, t), f(a.y, b.y, t), f(a.z, b.z, t)}; }
Vector2 Mix(Vector2 a, Vector2 b, float t, Easing::Function f) { return {f(a.x, b.x, t), f(a.y, b.y, t)}; }
float Mix(float a, float b, float t, Easing::Function f) { return f(a, b, t); }
// Alpha is eased like the other channels, so a colour tween also moves opacity.
Color Mix(Color a, Color b, float t, Easing::Function f) {
    return {f(a.r, b.r, t), f(a.g, b.g, t), f(a.b, b.b, t), f(a.a, b.a, t)};
}
// Plain component easing, not a spherical blend, so results between the ends are generally not
// unit length. RotationKind::ApplyFrame corrects that before the value is stored.
Quaternion Mix(Quaternion a, Quaternion b, float t, Easing::Function f) {
    return {f(a.x, b.x, t), f(a.y, b.y, t), f(a.z, b.z, t), f(a.w, b.w, t)};
}

struct ScaleKind {
    using Value = Vector3;
    // GUARDED only decides whether ApplyFrame logs a warning when the target is gone. No kind
    // stops its tween early for that reason.
    static constexpr bool GUARDED = true;
    static TweenRegistry& Registry() { return AnimatorExecutive::scaleTweensCollection; }
    static Value Read(const SceneObject* o) { return o ? o->localScale : Value{}; }
    static void Apply(SceneObject& o, Value v) { o.localScale = v; }
};

// Every scene object carries a layout rectangle, so position always means the
// anchored position.
struct PositionKind {
    using Value = Vector3;
    static constexpr bool GUARDED = false;
    static TweenRegistry& Registry() { return AnimatorExecutive::positionTweensCollection; }
    static Value Read(const SceneObject* o) { return o ? Value(o->anchoredPosition) : Value{}; }
    // The z of the eased value is dropped here, so an end value that differs only in z moves
    // nothing.
    static void Apply(SceneObject& o, Value v) { o.anchoredPosition = v.xy(); }
};

struct SizeKind {
    using Value = Vector3;
    static constexpr bool GUARDED = false;
    static TweenRegistry& Registry() { return AnimatorExecutive::sizeTweensCollection; }
    // Reads the resolved rectangle size and writes through SetSize, so start and end are both
    // actual sizes, not offsets from the anchors.
    static Value Read(const SceneObject* o) { return o ? Value(o->rectSize()) : Value{}; }
    static void Apply(SceneObject& o, Value v) { o.SetSize(v.xy()); }
};

struct RotationKind {
    using Value = Quaternion;
    static constexpr bool GUARDED = false;
    static TweenRegistry& Registry() { return AnimatorExecutive::rotationTweensCollection; }
    static Value Read(const SceneObject* o) { return o ? o->localRotation : Value{}; }
    // Used for the closing value only, which is stored exactly as the caller gave it. An end
    // rotation should therefore already be of unit length.
    static void Apply(SceneObject& o, Value v) { o.localRotation = v; }
    // Eased component by component the value drifts off unit length, which
    // the transform would draw as a skew; store it normalised, as a rotation.
    static void ApplyFrame(SceneObject& o, Value v) {
        float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
        // Halfway on a linear curve from (0, 0, 0, 1) to (0, 0, 1, 0) the mix is (0, 0, 0.5, 0.5)
        // with length about 0.707, stored as (0, 0, 0.707, 0.707). Opposite quaternions can mix to
        // all zeros, and the test avoids dividing by that length.
        o.localRotation = n > 0 ? Value{v.x / n, v.y / n, v.z / n, v.w / n} : v;
    }
};

struct FadeKind {
    using Value = float;
    static constexpr bool GUARDED = false;
    static TweenRegistry& Registry() { return AnimatorExecutive::fadeTweensCollection; }
    static Value Read(const SceneObject* o) {
        if (!o) return 0;
        // The image comes before the sprite both here and in Apply. The two orders must match, or
        // a tween would start from one component's opacity and write it to the other.
        if (auto* image = o->GetComponent<engine::Image>()) return image->color.a;
        if (auto* sprite = o->GetComponent<engine::SpriteRenderer>()) return sprite->color.a;
        return 0;
    }
    static void Apply(SceneObject& o, Value v) {
        if (auto* image = o.GetComponent<engine::Image>())
            image->color.a = v;
        else if (auto* sprite = o.GetComponent<engine::SpriteRenderer>())
            sprite->color.a = v;
    }
};

struct ColorKind {
    using Value = Color;
    static constexpr bool GUARDED = false;
    static TweenRegistry& Registry() { return AnimatorExecutive::colorTweensCollection; }
    static Value Read(const SceneObject* o) {
        if (!o) return Color::Clear();
        if (auto* graphic = o->GetComponent<engine::Graphic>()) return graphic->color;
        if (auto* sprite = o->GetComponent<engine::SpriteRenderer>()) return sprite->color;
        return Color::Clear();
    }
    // Writes all four channels, alpha included. When a fade runs on the same component, both
    // tweens set alpha each frame and the later write is the one that stays.
    static void Apply(SceneObject& o, Value v) {
        if (auto* graphic = o.GetComponent<engine::Graphic>())
            graphic->color = v;
        else if (auto* sprite = o.GetComponent<engine::SpriteRenderer>())
            sprite->color = v;
    }
};

struct ImageFillKind {
    using Value = float;
    static constexpr bool GUARDED = false;
    static TweenRegistry& Registry() { return AnimatorExecutive::imageFillTweensCollection; }
    static Value Read(const SceneObject* o) {
        auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
        return image ? image->fillAmount : 0;
    }
    // Without an image nothing is written, yet the tween still runs its full length, so a routine
    // awaiting it keeps its timing.
    static void Apply(SceneObject& o, Value v) {
        if (auto* image = o.GetComponent<engine::Image>()) image->fillAmount = v;
    }
};

struct ShadowKind {
    using Value = Vector2;
    static constexpr bool GUARDED = false;
    static TweenRegistry& Registry() { return AnimatorExecutive::shadowTweensCollection; }
    static Value Read(const SceneObject* o) {
        auto* shadow = o ? o->GetComponent<engine::Shadow>() : nullptr;
        return shadow ? shadow->effectDistance : Value{};
    }
    // Moves the distance only. The effect's colour has its own kind and registry, so both can be
    // tweened at once on one shadow.
    static void Apply(SceneObject& o, Value v) {
        if (auto* shadow = o.GetComponent<engine::Shadow>()) shadow->effectDistance = v;
    }
};

struct ShadowColorKind {
    using Value = Color;
    static constexpr bool GUARDED = false;
    static TweenRegistry& Registry() { return AnimatorExecutive::shadowColorTweensCollection; }
    static Value Read(const SceneObject* o) {
        auto* shadow = o ? o->GetComponent<engine::Shadow>() : nullptr;
        return shadow ? shadow->effectColor : Color::Clear();
    }
    static void Apply(SceneObject& o, Value v) {
        if (auto* shadow = o.GetComponent<engine::Shadow>()) shadow->effectColor = v;
    }
};

// --- the tween --------------------------------------------------------------------

template <class K>
concept HasFrameApply = requires(SceneObject& o, typename K::Value v) { K::ApplyFrame(o, v); };

// Writes one in-between value. The target is resolved again on each call because it may be
// destroyed while the tween waits between frames. A kind with its own ApplyFrame, such as
// rotation, gets that; the others use the same Apply as for the closing value.
template <class K>
void ApplyFrame(const ObjectRef& target, typename K::Value value) {
    SceneObject* o = target.get();
    if (!o) {
        // Scale reports the frame it could not apply and carries on.
        if constexpr (K::GUARDED) engine::Log::Warning(ERROR_CATCHED);
        return;
    }
    if constexpr (HasFrameApply<K>)
        K::ApplyFrame(*o, value);
    else
        K::Apply(*o, value);
}

// Progress per frame on the game clock; a zero duration finishes on the next frame.
float Step(float duration) {
    // With a duration of 0.5 and a frame of 0.125 the step is 0.25. Infinity for zero or negative
    // durations pushes t past 1 after one frame, even when deltaTime is 0, where a division would
    // give NaN.
    return duration > 0 ? engine::Time::deltaTime() / duration : std::numeric_limits<float>::infinity();
}

// The body of every tween. The target is taken by value because a coroutine keeps its by-value
// parameters in its own frame; a reference could outlive the caller's object across the waits.
template <class K>
engine::Routine Tween(ObjectRef target, typename K::Value end, float duration, Ease ease) {
    // Resolved here so a bad curve ends this routine with a logged error
    // instead of escaping into the caller.
    Easing::Function curve = Easing::GetEasingFunction(ease);
    // Read once. Anything else that changes the property during the tween is overwritten on the
    // next frame.
    typename K::Value start = K::Read(target.get());
    float t = 0;
    // The first pass draws the start value, since t is 0. With steps of 0.25 it draws at 0, 0.25,
    // 0.5, 0.75 and 1, then t becomes 1.25 and the loop ends after the fifth wait.
    while (t <= 1) {
        ApplyFrame<K>(target, Mix(start, end, t, curve));
        t += Step(duration);
        co_await engine::WaitForFrame();
    }
    SceneObject* o = target.get();
    if (!o) co_return;
    // Steps rarely land on exactly 1, so the last drawn frame may fall short of the end. This
    // write makes the property land on the requested value.
    K::Apply(*o, end);
    K::Registry().erase(o);
}

// Starts a tween and makes it the recorded one for its target and kind. A null target is never
// recorded, so such a tween cannot be replaced or found by StopAnimations.
template <class K>
RoutineHandle StartRegistered(engine::Component* host, const ObjectRef& target, typename K::Value end, float duration,
                              Ease ease) {
    TweenRegistry& registry = K::Registry();
    const SceneObject* key = target.get();
    if (key) {
        auto it = registry.find(key);
        if (it != registry.end()) {
            // The old tween must stop before the new one starts. Left running, it would fight over
            // the property, and on finishing it would erase the new tween's entry, as both share
            // one key.
            engine::Scheduler::Get().Stop(it->second);
            registry.erase(it);
        }
    }
    // Checked after the stop, so a call with no host still cancels the running tween and leaves
    // the property where it stood.
    if (!host) {
        engine::Log::Warning("[ANIMATOR EXECUTIVE] : No host to run the tween on");
        return {};
    }
    RoutineHandle handle = host->StartRoutine(Tween<K>(target, end, duration, ease));
    // An empty handle is not recorded, so an entry stands for a routine that was really started.
    if (key && !handle.empty()) registry[key] = handle;
    return handle;
}

constexpr Ease COLOR_CURVE = Ease::Linear;
}  // namespace

// --- lifecycle --------------------------------------------------------------------

AnimatorExecutive* AnimatorExecutive::GetInstance() {
    // The new component is not assigned here: Awake sets instance, and the return below relies on
    // that having happened by the time AddComponent comes back.
    if (!instance) SceneObject::Create("AnimatorExecutive")->AddComponent<AnimatorExecutive>();
    return instance;
}

// The first executive to wake wins. A second one destroys its whole scene object, not just the
// component, so nothing else should share that object.
void AnimatorExecutive::Awake() {
    if (instance && instance != this) {
        SceneObject::Destroy(gameObject());
        return;
    }
    instance = this;
}

void AnimatorExecutive::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here and must not clear the pointer to the
    // live one.
    if (instance == this) instance = nullptr;
}

// --- the operations ---------------------------------------------------------------

#define DYEWORKS_TWEEN_KIND(Name, Kind, ValueType)                                                                   \
    RoutineHandle AnimatorExecutive::Animate##Name(ObjectRef target, ValueType newValue, float duration, Ease ease) { \
        return StartRegistered<Kind>(GetInstance(), target, newValue, duration, ease);                              \
    }                                                                                                                \
    RoutineHandle AnimatorExecutive::Animate##Name(Component* routineHost, ObjectRef target, ValueType newValue,    \
                                                   float duration, Ease ease) {                                      \
        return StartRegistered<Kind>(routineHost, target, newValue, duration, ease);                                \
    }                                                                                                                \
    engine::Routine AnimatorExecutive::Animate##Name##Routine(ObjectRef target, ValueType newValue, float duration, \
                                                              Ease ease) {                                           \
        return Tween<Kind>(target, newValue, duration, ease);                                                        \
    }

// Each line defines two registered starters and the bare routine of one kind. The starter without
// a host runs on GetInstance, which may create the executive; the one with a host never touches
// it.
DYEWORKS_TWEEN_KIND(Scale, ScaleKind, Vector3)
DYEWORKS_TWEEN_KIND(Position, PositionKind, Vector3)
DYEWORKS_TWEEN_KIND(Size, SizeKind, Vector3)
DYEWORKS_TWEEN_KIND(Rotation, RotationKind, Quaternion)
DYEWORKS_TWEEN_KIND(Fade, FadeKind, float)
DYEWORKS_TWEEN_KIND(ImageFill, ImageFillKind, float)
DYEWORKS_TWEEN_KIND(Shadow, ShadowKind, Vector2)
#undef DYEWORKS_TWEEN_KIND

// The colour kinds mix linearly and take no curve.
#define DYEWORKS_COLOR_TWEEN_KIND(Name, Kind)                                                                        \
    RoutineHandle AnimatorExecutive::Animate##Name(ObjectRef target, Color newValue, float duration) {              \
        return StartRegistered<Kind>(GetInstance(), target, newValue, duration, COLOR_CURVE);                       \
    }                                                                                                                \
    RoutineHandle AnimatorExecutive::Animate##Name(Component* routineHost, ObjectRef target, Color newValue,        \
                                                   float duration) {                                                 \
        return StartRegistered<Kind>(routineHost, target, newValue, duration, COLOR_CURVE);                         \
    }                                                                                                                \
    RoutineHandle AnimatorExecutive::Animate##Name(ObjectRef target, const std::string& newValue, float duration) { \
        return Animate##Name(target, ColorsUtils::HexToColor(newValue), duration);                                                \
    }                                                                                                                \
    engine::Routine AnimatorExecutive::Animate##Name##Routine(ObjectRef target, Color newValue, float duration) {   \
        return Tween<Kind>(target, newValue, duration, COLOR_CURVE);                                                 \
    }

DYEWORKS_COLOR_TWEEN_KIND(Color, ColorKind)
DYEWORKS_COLOR_TWEEN_KIND(ShadowColor, ShadowColorKind)
#undef DYEWORKS_COLOR_TWEEN_KIND

void AnimatorExecutive::StopAnimations(ObjectRef target) {
    // An empty or destroyed target resolves to null, and there is no address left to look up.
    const SceneObject* key = target.get();
    if (!key) return;
    // Size is left out on purpose: a running size tween goes on.
    for (TweenRegistry* registry :
         {&scaleTweensCollection, &positionTweensCollection, &fadeTweensCollection, &colorTweensCollection,
          &imageFillTweensCollection, &rotationTweensCollection, &shadowTweensCollection,
          &shadowColorTweensCollection}) {
        auto it = registry->find(key);
        // A stopped tween stays at its current value, since its closing write to the end value is
        // never reached.
        if (it != registry->end()) engine::Scheduler::Get().Stop(it->second);
    }
}

}  // namespace game
