/*
 * Turns steady progress into an eased property value. A tween names its curve with an Ease value,
 * and the lookup in Easing exchanges that name for a plain function pointer, which can be fetched
 * once and called with new progress at each step. Curves and derivatives share one signature, and
 * a second lookup gives the slope for the same Ease. No state is declared here, so the caller
 * keeps the elapsed time and divides it by the duration itself.
 */
#pragma once
// Easing curves for tweens. Every curve maps (start, end, value) to a float,
// value being the progress from 0 to 1. Apart from Linear and Spring they are
// Robert Penner's equations with a duration of 1.
namespace game {

// Values run without gaps from 0 to 31, so inserting an entry anywhere but the end renumbers those
// after it. The enum is scoped, which lets Ease::Linear and Easing::Linear share a name.
enum class Ease {
    EaseInQuad = 0,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    Linear,
    Spring,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
};

// Kept by hand: the last entry, EaseInOutElastic, is 31, so the count is 32. Change it together
// with the enumeration.
inline constexpr int EASE_COUNT = 32;

// A new curve needs an Ease entry, a function, a derivative and a place in both lookups.
class Easing {
public:
    using Function = float (*)(float start, float end, float value);

    // The curve of that value; throws std::out_of_range for a value outside
    // the enumeration.
    static Function GetEasingFunction(Ease ease);
    // The derivative with respect to value; same rule for bad values.
    static Function GetEasingFunctionDerivative(Ease ease);

    static float Linear(float start, float end, float value);
    static float Spring(float start, float end, float value);
    // From 10 to 20 at value 0.5 this gives 10 + 10 * 0.25 = 12.5, where EaseOutQuad gives 17.5.
    // The second argument is the end value itself, not the change from start.
    static float EaseInQuad(float start, float end, float value);
    static float EaseOutQuad(float start, float end, float value);
    // Runs the In shape over the first half and the Out shape over the second: from 10 to 20,
    // value 0.25 gives 11.25 and 0.5 gives 15.
    static float EaseInOutQuad(float start, float end, float value);
    static float EaseInCubic(float start, float end, float value);
    static float EaseOutCubic(float start, float end, float value);
    static float EaseInOutCubic(float start, float end, float value);
    static float EaseInQuart(float start, float end, float value);
    static float EaseOutQuart(float start, float end, float value);
    static float EaseInOutQuart(float start, float end, float value);
    static float EaseInQuint(float start, float end, float value);
    static float EaseOutQuint(float start, float end, float value);
    static float EaseInOutQuint(float start, float end, float value);
    static float EaseInSine(float start, float end, float value);
    static float EaseOutSine(float start, float end, float value);
    static float EaseInOutSine(float start, float end, float value);
    static float EaseInExpo(float start, float end, float value);
    static float EaseOutExpo(float start, float end, float value);
    static float EaseInOutExpo(float start, float end, float value);
    // The equation takes the square root of 1 - value * value, which is negative once progress
    // passes 1.
    static float EaseInCirc(float start, float end, float value);
    static float EaseOutCirc(float start, float end, float value);
    static float EaseInOutCirc(float start, float end, float value);
    static float EaseInBounce(float start, float end, float value);
    static float EaseOutBounce(float start, float end, float value);
    static float EaseInOutBounce(float start, float end, float value);
    // Back and Elastic curves leave the range between start and end on the way, which matters for
    // properties with limits, such as opacity or fill amount.
    static float EaseInBack(float start, float end, float value);
    static float EaseOutBack(float start, float end, float value);
    static float EaseInOutBack(float start, float end, float value);
    static float EaseInElastic(float start, float end, float value);
    static float EaseOutElastic(float start, float end, float value);
    static float EaseInOutElastic(float start, float end, float value);

    // Slopes are per unit of progress, not per second. A slope of 10 in a tween of 0.2 seconds is
    // a speed of 10 / 0.2 = 50 per second.
    static float LinearD(float start, float end, float value);
    static float SpringD(float start, float end, float value);
    static float EaseInQuadD(float start, float end, float value);
    static float EaseOutQuadD(float start, float end, float value);
    static float EaseInOutQuadD(float start, float end, float value);
    static float EaseInCubicD(float start, float end, float value);
    static float EaseOutCubicD(float start, float end, float value);
    static float EaseInOutCubicD(float start, float end, float value);
    static float EaseInQuartD(float start, float end, float value);
    static float EaseOutQuartD(float start, float end, float value);
    static float EaseInOutQuartD(float start, float end, float value);
    static float EaseInQuintD(float start, float end, float value);
    static float EaseOutQuintD(float start, float end, float value);
    static float EaseInOutQuintD(float start, float end, float value);
    static float EaseInSineD(float start, float end, float value);
    static float EaseOutSineD(float start, float end, float value);
    static float EaseInOutSineD(float start, float end, float value);
    static float EaseInExpoD(float start, float end, float value);
    static float EaseOutExpoD(float start, float end, float value);
    static float EaseInOutExpoD(float start, float end, float value);
    // The slope of this curve grows without bound as value nears 1; that of EaseOutCirc does so
    // near 0.
    static float EaseInCircD(float start, float end, float value);
    static float EaseOutCircD(float start, float end, float value);
    static float EaseInOutCircD(float start, float end, float value);
    // A bounce is made of joined parabolas, so its slope jumps at each contact.
    static float EaseInBounceD(float start, float end, float value);
    static float EaseOutBounceD(float start, float end, float value);
    static float EaseInOutBounceD(float start, float end, float value);
    static float EaseInBackD(float start, float end, float value);
    static float EaseOutBackD(float start, float end, float value);
    static float EaseInOutBackD(float start, float end, float value);
    static float EaseInElasticD(float start, float end, float value);
    static float EaseOutElasticD(float start, float end, float value);
    static float EaseInOutElasticD(float start, float end, float value);
};

}  // namespace game
