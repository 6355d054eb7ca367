/*
 * Computes easing curves and their slopes as plain formulas of a start, an end and a progress
 * value, with no state kept between calls. GetEasingFunction and GetEasingFunctionDerivative turn
 * an Ease into a function pointer through one table of pairs, so a curve and its slope share an
 * index. Linear and Spring clamp the progress to 0..1; the other curves leave that range to the
 * caller. A change to a curve's formula, constants or split point must be carried into its
 * derivative as well.
 */
#include "animation/Easing.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace game {
namespace {
constexpr float PI = 3.14159265358979f;
// The slopes of the expo and elastic curves need this, since 2^x has the derivative ln 2 * 2^x.
constexpr float LN2 = 0.693147180559945f;

// Back overshoot; the in-out variant widens it by 1.525.
constexpr float BACK_S = 1.70158f;
constexpr float BACK_S_IN_OUT = BACK_S * 1.525f;

// Elastic: period 0.3, shift a quarter period, amplitude = the change.
constexpr float ELASTIC_P = 0.3f;
constexpr float ELASTIC_S = ELASTIC_P / 4;
// With the quarter-period shift, the phase at 0 is -pi / 2 and the sine -1. That is what makes
// elastic-in reach 1 at u = 0 and elastic-out start from 0, so the shift and the period must
// change together.
constexpr float ELASTIC_W = 2 * PI / ELASTIC_P;

// Bounce: one parabola per segment of the unit interval.
constexpr float BOUNCE_K = 7.5625f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The unit bounce-out curve and its slope.
float BounceOut01(float v) {
    // 7.5625 is 2.75 squared, so this parabola reaches 1 exactly where the next segment takes
    // over.
    if (v < 1 / 2.75f) return BOUNCE_K * v * v;
    if (v < 2 / 2.75f) {
        // Each later parabola is centred on its segment and lifted so that its edges return to 1.
        // Here the half-width is 0.5 / 2.75, giving 0.25 + 0.75; the next two give 0.0625 + 0.9375
        // and 0.015625 + 0.984375. Scale, centres and constants only fit as a set.
        v -= 1.5f / 2.75f;
        return BOUNCE_K * v * v + 0.75f;
    }
    if (v < 2.5f / 2.75f) {
        v -= 2.25f / 2.75f;
        return BOUNCE_K * v * v + 0.9375f;
    }
    v -= 2.625f / 2.75f;
    return BOUNCE_K * v * v + 0.984375f;
}

// Uses the same splits as BounceOut01; the constants drop out. The slope jumps at a join: at 1 /
// 2.75 it goes from 5.5 to -2.75, the moment of impact.
float BounceOut01D(float v) {
    if (v < 1 / 2.75f) return 2 * BOUNCE_K * v;
    if (v < 2 / 2.75f) return 2 * BOUNCE_K * (v - 1.5f / 2.75f);
    if (v < 2.5f / 2.75f) return 2 * BOUNCE_K * (v - 2.25f / 2.75f);
    return 2 * BOUNCE_K * (v - 2.625f / 2.75f);
}

// -2^(10u) sin((u - s) w) for u = value - 1, the unit elastic-in curve, and
// 2^(-10v) sin((v - s) w) + 1 for elastic-out.
float ElasticIn01(float u) { return -std::pow(2.0f, 10 * u) * std::sin((u - ELASTIC_S) * ELASTIC_W); }
// Product rule on the exponential and the sine, so p and x must match the factors of ElasticIn01.
// At u = 0 it gives 10 ln 2, about 6.93.
float ElasticIn01D(float u) {
    float p = std::pow(2.0f, 10 * u);
    float x = (u - ELASTIC_S) * ELASTIC_W;
    return -(10 * LN2 * p * std::sin(x) + ELASTIC_W * p * std::cos(x));
}
float ElasticOut01(float v) { return std::pow(2.0f, -10 * v) * std::sin((v - ELASTIC_S) * ELASTIC_W) + 1; }
// The falling exponent flips the sign of the sine term only. At v = 0 this is about 6.93 too, so
// the in-out curve joins its halves without a kink.
float ElasticOut01D(float v) {
    float p = std::pow(2.0f, -10 * v);
    float x = (v - ELASTIC_S) * ELASTIC_W;
    return -10 * LN2 * p * std::sin(x) + ELASTIC_W * p * std::cos(x);
}
}  // namespace

// --- the curves ------------------------------------------------------------------

float Easing::Linear(float start, float end, float value) { return start + (end - start) * Clamp01(value); }

// A sine of rising frequency, damped by (1 - v)^2.2, is added to v and stretched by a factor
// falling from 2.2 to 1. It starts at start and lands on end but overshoots between: v = 0.5 gives
// about (0.157 + 0.5) * 1.6 = 1.05.
float Easing::Spring(float start, float end, float value) {
    // Past 1 the base 1 - v would be negative, and a negative base raised to 2.2 is NaN.
    float v = Clamp01(value);
    float k = (std::sin(PI * v * (0.2f + 2.5f * v * v * v)) * std::pow(1 - v, 2.2f) + v) * (1 + 1.2f * (1 - v));
    return start + (end - start) * k;
}

float Easing::EaseInQuad(float start, float end, float v) { return start + (end - start) * v * v; }
float Easing::EaseOutQuad(float start, float end, float v) { return start - (end - start) * v * (v - 2); }
// The doubled v picks the half, and each half covers c / 2. From 0 to 8 at v = 0.75, v becomes
// 1.5, then 0.5, and 0 - 4 * (0.5 * -1.5 - 1) gives 7.
float Easing::EaseInOutQuad(float start, float end, float v) {
    float c = end - start;
    v *= 2;
    if (v < 1) return start + c / 2 * v * v;
    v -= 1;
    return start - c / 2 * (v * (v - 2) - 1);
}

float Easing::EaseInCubic(float start, float end, float v) { return start + (end - start) * v * v * v; }
float Easing::EaseOutCubic(float start, float end, float v) {
    v -= 1;
    return start + (end - start) * (v * v * v + 1);
}
float Easing::EaseInOutCubic(float start, float end, float v) {
    float c = end - start;
    v *= 2;
    if (v < 1) return start + c / 2 * v * v * v;
    // Puts v in -1..0, where the cube climbs from -1 to 0 and the + 2 makes the bracket run from 1
    // to 2. At v = 0.75 that is (-0.125 + 2) / 2 = 0.9375 of the change.
    v -= 2;
    return start + c / 2 * (v * v * v + 2);
}

float Easing::EaseInQuart(float start, float end, float v) { return start + (end - start) * v * v * v * v; }
float Easing::EaseOutQuart(float start, float end, float v) {
    v -= 1;
    // An even power loses the sign of v, so the bracket is subtracted here, where the cubic and
    // quintic add theirs.
    return start - (end - start) * (v * v * v * v - 1);
}
float Easing::EaseInOutQuart(float start, float end, float v) {
    float c = end - start;
    v *= 2;
    if (v < 1) return start + c / 2 * v * v * v * v;
    v -= 2;
    return start - c / 2 * (v * v * v * v - 2);
}

float Easing::EaseInQuint(float start, float end, float v) { return start + (end - start) * v * v * v * v * v; }
float Easing::EaseOutQuint(float start, float end, float v) {
    v -= 1;
    return start + (end - start) * (v * v * v * v * v + 1);
}
float Easing::EaseInOutQuint(float start, float end, float v) {
    float c = end - start;
    v *= 2;
    if (v < 1) return start + c / 2 * v * v * v * v * v;
    v -= 2;
    return start + c / 2 * (v * v * v * v * v + 2);
}

float Easing::EaseInSine(float start, float end, float v) {
    float c = end - start;
    return start + c - c * std::cos(v * PI / 2);
}
float Easing::EaseOutSine(float start, float end, float v) { return start + (end - start) * std::sin(v * PI / 2); }
float Easing::EaseInOutSine(float start, float end, float v) {
    return start - (end - start) / 2 * (std::cos(PI * v) - 1);
}

// Penner's expo curves pin their endpoints, which 2^(-10) alone would miss.
float Easing::EaseInExpo(float start, float end, float v) {
    // Only a v of exactly 0 is pinned. No pin is needed at 1, where 2^0 already gives the whole
    // change.
    if (v == 0) return start;
    return start + (end - start) * std::pow(2.0f, 10 * (v - 1));
}
float Easing::EaseOutExpo(float start, float end, float v) {
    if (v == 1) return end;
    return start + (end - start) * (1 - std::pow(2.0f, -10 * v));
}
float Easing::EaseInOutExpo(float start, float end, float v) {
    if (v == 0) return start;
    if (v == 1) return end;
    float c = end - start;
    v *= 2;
    if (v < 1) return start + c / 2 * std::pow(2.0f, 10 * (v - 1));
    v -= 1;
    return start + c / 2 * (2 - std::pow(2.0f, -10 * v));
}

float Easing::EaseInCirc(float start, float end, float v) {
    // v must stay within -1..1, because the root of a negative number is NaN.
    return start - (end - start) * (std::sqrt(1 - v * v) - 1);
}
float Easing::EaseOutCirc(float start, float end, float v) {
    v -= 1;
    return start + (end - start) * std::sqrt(1 - v * v);
}
float Easing::EaseInOutCirc(float start, float end, float v) {
    float c = end - start;
    v *= 2;
    if (v < 1) return start - c / 2 * (std::sqrt(1 - v * v) - 1);
    v -= 2;
    return start + c / 2 * (std::sqrt(1 - v * v) + 1);
}

float Easing::EaseInBounce(float start, float end, float v) {
    float c = end - start;
    return start + c - c * BounceOut01(1 - v);
}
float Easing::EaseOutBounce(float start, float end, float v) { return start + (end - start) * BounceOut01(v); }
float Easing::EaseInOutBounce(float start, float end, float v) {
    float c = end - start;
    // Each half runs from 0 over the whole change and is then halved, with start added once
    // outside. At v = 0.25, bounce-out of 0.5 is 0.765625, which leaves (1 - 0.765625) / 2, about
    // 0.117 of c.
    if (v < 0.5f) return start + EaseInBounce(0, c, v * 2) / 2;
    return start + c / 2 + EaseOutBounce(0, c, v * 2 - 1) / 2;
}

float Easing::EaseInBack(float start, float end, float v) {
    // Negative until v passes s / (s + 1), about 0.63, so the value first backs away from end by
    // up to a tenth of the change, near v = 0.42.
    return start + (end - start) * v * v * ((BACK_S + 1) * v - BACK_S);
}
float Easing::EaseOutBack(float start, float end, float v) {
    v -= 1;
    return start + (end - start) * (v * v * ((BACK_S + 1) * v + BACK_S) + 1);
}
float Easing::EaseInOutBack(float start, float end, float v) {
    // Halving the change would halve the dip too; the wider overshoot keeps it at about a tenth of
    // the whole change.
    constexpr float s = BACK_S_IN_OUT;
    float c = end - start;
    v *= 2;
    if (v < 1) return start + c / 2 * (v * v * ((s + 1) * v - s));
    v -= 2;
    return start + c / 2 * (v * v * ((s + 1) * v + s) + 2);
}

float Easing::EaseInElastic(float start, float end, float v) {
    // Without this pin the formula would give about -0.0005 of the change at 0. EaseOutElastic has
    // the same remainder at its other end, about 1.0005 at v = 1.
    if (v == 0) return start;
    if (v == 1) return end;
    return start + (end - start) * ElasticIn01(v - 1);
}
float Easing::EaseOutElastic(float start, float end, float v) {
    if (v == 0) return start;
    if (v == 1) return end;
    return start + (end - start) * ElasticOut01(v);
}
float Easing::EaseInOutElastic(float start, float end, float v) {
    if (v == 0) return start;
    if (v == 1) return end;
    float c = end - start;
    v *= 2;
    float u = v - 1;
    if (v < 1) return start + c / 2 * ElasticIn01(u);
    // Less 1, the out curve is a swing around zero, which is halved and set on the end value. At u
    // = 0 this is -c / 2 + c, the point where the first half stops.
    return start + c / 2 * (ElasticOut01(u) - 1) + c;
}

// --- the derivatives, with respect to value --------------------------------------

float Easing::LinearD(float start, float end, float value) {
    // Flat outside 0..1, where Linear is clamped; the two ends themselves still report the full
    // slope.
    return value < 0 || value > 1 ? 0 : end - start;
}

float Easing::SpringD(float start, float end, float value) {
    if (value < 0 || value > 1) return 0;
    float v = value;
    // Spring's sine argument multiplied out, so that 2.5 v^4 differentiates to the 10 v^3 in gD.
    float arg = PI * (0.2f * v + 2.5f * v * v * v * v);
    float g = std::sin(arg);
    float gD = std::cos(arg) * PI * (0.2f + 10 * v * v * v);
    float h = std::pow(1 - v, 2.2f);
    float hD = -2.2f * std::pow(1 - v, 1.2f);
    float a = g * h + v;
    float aD = gD * h + g * hD + 1;
    float b = 1 + 1.2f * (1 - v);
    // Spring is a * b, and b falls by 1.2 per unit of v, hence the second term.
    return (end - start) * (aD * b - 1.2f * a);
}

float Easing::EaseInQuadD(float start, float end, float v) { return 2 * (end - start) * v; }
float Easing::EaseOutQuadD(float start, float end, float v) { return 2 * (end - start) * (1 - v); }
float Easing::EaseInOutQuadD(float start, float end, float v) {
    float c = end - start;
    // Both forms give 2 c at the middle. The 2 from doubling v cancels the curve's c / 2, as it
    // does in the other in-out slopes that double v.
    return v < 0.5f ? 4 * c * v : 4 * c * (1 - v);
}

float Easing::EaseInCubicD(float start, float end, float v) { return 3 * (end - start) * v * v; }
float Easing::EaseOutCubicD(float start, float end, float v) {
    v -= 1;
    return 3 * (end - start) * v * v;
}
float Easing::EaseInOutCubicD(float start, float end, float v) {
    float c = end - start;
    v *= 2;
    // The square is the same for v and -v, so one formula serves both halves after the shift.
    if (v >= 1) v -= 2;
    return 3 * c * v * v;
}

float Easing::EaseInQuartD(float start, float end, float v) { return 4 * (end - start) * v * v * v; }
float Easing::EaseOutQuartD(float start, float end, float v) {
    v -= 1;
    return -4 * (end - start) * v * v * v;
}
float Easing::EaseInOutQuartD(float start, float end, float v) {
    float c = end - start;
    v *= 2;
    if (v < 1) return 4 * c * v * v * v;
    v -= 2;
    return -4 * c * v * v * v;
}

float Easing::EaseInQuintD(float start, float end, float v) { return 5 * (end - start) * v * v * v * v; }
float Easing::EaseOutQuintD(float start, float end, float v) {
    v -= 1;
    return 5 * (end - start) * v * v * v * v;
}
float Easing::EaseInOutQuintD(float start, float end, float v) {
    float c = end - start;
    v *= 2;
    if (v >= 1) v -= 2;
    return 5 * c * v * v * v * v;
}

float Easing::EaseInSineD(float start, float end, float v) { return (end - start) * PI / 2 * std::sin(v * PI / 2); }
float Easing::EaseOutSineD(float start, float end, float v) { return (end - start) * PI / 2 * std::cos(v * PI / 2); }
float Easing::EaseInOutSineD(float start, float end, float v) { return (end - start) * PI / 2 * std::sin(PI * v); }

float Easing::EaseInExpoD(float start, float end, float v) {
    // This is the slope of the formula without its pin: v = 0 gives about 0.0068 of the change,
    // not 0.
    return 10 * LN2 * (end - start) * std::pow(2.0f, 10 * (v - 1));
}
float Easing::EaseOutExpoD(float start, float end, float v) {
    return 10 * LN2 * (end - start) * std::pow(2.0f, -10 * v);
}
float Easing::EaseInOutExpoD(float start, float end, float v) {
    float c = end - start;
    v *= 2;
    if (v < 1) return 10 * LN2 * c * std::pow(2.0f, 10 * (v - 1));
    return 10 * LN2 * c * std::pow(2.0f, -10 * (v - 1));
}

// Grows without bound as v nears 1, where the quarter circle stands upright. EaseOutCircD does so
// near 0 and EaseInOutCircD near the middle.
float Easing::EaseInCircD(float start, float end, float v) { return (end - start) * v / std::sqrt(1 - v * v); }
float Easing::EaseOutCircD(float start, float end, float v) {
    v -= 1;
    return -(end - start) * v / std::sqrt(1 - v * v);
}
float Easing::EaseInOutCircD(float start, float end, float v) {
    float c = end - start;
    v *= 2;
    if (v < 1) return c * v / std::sqrt(1 - v * v);
    v -= 2;
    return -c * v / std::sqrt(1 - v * v);
}

// The minus of the mirrored curve and the minus from 1 - v cancel.
float Easing::EaseInBounceD(float start, float end, float v) { return (end - start) * BounceOut01D(1 - v); }
float Easing::EaseOutBounceD(float start, float end, float v) { return (end - start) * BounceOut01D(v); }
float Easing::EaseInOutBounceD(float start, float end, float v) {
    float c = end - start;
    return v < 0.5f ? c * BounceOut01D(1 - v * 2) : c * BounceOut01D(v * 2 - 1);
}

float Easing::EaseInBackD(float start, float end, float v) {
    return (end - start) * (3 * (BACK_S + 1) * v * v - 2 * BACK_S * v);
}
float Easing::EaseOutBackD(float start, float end, float v) {
    v -= 1;
    return (end - start) * (3 * (BACK_S + 1) * v * v + 2 * BACK_S * v);
}
float Easing::EaseInOutBackD(float start, float end, float v) {
    constexpr float s = BACK_S_IN_OUT;
    float c = end - start;
    v *= 2;
    if (v < 1) return c * (3 * (s + 1) * v * v - 2 * s * v);
    v -= 2;
    return c * (3 * (s + 1) * v * v + 2 * s * v);
}

float Easing::EaseInElasticD(float start, float end, float v) { return (end - start) * ElasticIn01D(v - 1); }
float Easing::EaseOutElasticD(float start, float end, float v) { return (end - start) * ElasticOut01D(v); }
float Easing::EaseInOutElasticD(float start, float end, float v) {
    float c = end - start;
    v *= 2;
    float u = v - 1;
    return v < 1 ? c * ElasticIn01D(u) : c * ElasticOut01D(u);
}

// --- lookup ----------------------------------------------------------------------

namespace {
// The rows below must follow the order of the Ease values. Nothing checks this: two swapped rows
// would compile and play the wrong curves, and a row missing at the end would leave null pointers.
struct CurvePair {
    Easing::Function curve;
    Easing::Function derivative;
};

// Indexed by the Ease value.
constexpr CurvePair CURVES[EASE_COUNT] = {
    {&Easing::EaseInQuad, &Easing::EaseInQuadD},
    {&Easing::EaseOutQuad, &Easing::EaseOutQuadD},
    {&Easing::EaseInOutQuad, &Easing::EaseInOutQuadD},
    {&Easing::EaseInCubic, &Easing::EaseInCubicD},
    {&Easing::EaseOutCubic, &Easing::EaseOutCubicD},
    {&Easing::EaseInOutCubic, &Easing::EaseInOutCubicD},
    {&Easing::EaseInQuart, &Easing::EaseInQuartD},
    {&Easing::EaseOutQuart, &Easing::EaseOutQuartD},
    {&Easing::EaseInOutQuart, &Easing::EaseInOutQuartD},
    {&Easing::EaseInQuint, &Easing::EaseInQuintD},
    {&Easing::EaseOutQuint, &Easing::EaseOutQuintD},
    {&Easing::EaseInOutQuint, &Easing::EaseInOutQuintD},
    {&Easing::EaseInSine, &Easing::EaseInSineD},
    {&Easing::EaseOutSine, &Easing::EaseOutSineD},
    {&Easing::EaseInOutSine, &Easing::EaseInOutSineD},
    {&Easing::EaseInExpo, &Easing::EaseInExpoD},
    {&Easing::EaseOutExpo, &Easing::EaseOutExpoD},
    {&Easing::EaseInOutExpo, &Easing::EaseInOutExpoD},
    {&Easing::EaseInCirc, &Easing::EaseInCircD},
    {&Easing::EaseOutCirc, &Easing::EaseOutCircD},
    {&Easing::EaseInOutCirc, &Easing::EaseInOutCircD},
    {&Easing::Linear, &Easing::LinearD},
    {&Easing::Spring, &Easing::SpringD},
    {&Easing::EaseInBounce, &Easing::EaseInBounceD},
    {&Easing::EaseOutBounce, &Easing::EaseOutBounceD},
    {&Easing::EaseInOutBounce, &Easing::EaseInOutBounceD},
    {&Easing::EaseInBack, &Easing::EaseInBackD},
    {&Easing::EaseOutBack, &Easing::EaseOutBackD},
    {&Easing::EaseInOutBack, &Easing::EaseInOutBackD},
    {&Easing::EaseInElastic, &Easing::EaseInElasticD},
    {&Easing::EaseOutElastic, &Easing::EaseOutElasticD},
    {&Easing::EaseInOutElastic, &Easing::EaseInOutElasticD},
};

// A number cast to Ease can lie outside the table, so the index is checked before the read and a
// bad one throws. The reference points into the constant table and stays valid for the whole run.
const CurvePair& PairOf(Ease ease) {
    int index = static_cast<int>(ease);
    if (index < 0 || index >= EASE_COUNT)
        throw std::out_of_range("Ease value out of range: " + std::to_string(index));
    return CURVES[index];
}
}  // namespace

Easing::Function Easing::GetEasingFunction(Ease ease) { return PairOf(ease).curve; }
Easing::Function Easing::GetEasingFunctionDerivative(Ease ease) { return PairOf(ease).derivative; }

}  // namespace game
