/*
 * Checks the easing curves as pure functions of start, end and progress, without engine or clock.
 * Hand-worked points fix the shape of the curves, the end points and other ranges check the
 * scaling, and numeric slopes check the derivatives. The loops over all curves rely on the
 * enumeration running from 0 to `EASE_COUNT` - 1 without gaps, because the lookup throws for a
 * value it does not know.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "animation/Easing.h"

using game::Ease;
using game::Easing;

namespace {

std::string Name(Ease e) { return "ease " + std::to_string(static_cast<int>(e)); }

TEST(EasingTest, EveryCurveStartsAtStartAndEndsAtEnd) {
    for (int i = 0; i < game::EASE_COUNT; ++i) {
        auto ease = static_cast<Ease>(i);
        auto f = Easing::GetEasingFunction(ease);
        // Rising, offset and falling ranges; the last catches a curve that assumes end is above
        // start. The tolerance is tight enough to expose an exponential that only comes close: a
        // bare 2^(10(v - 1)) is still about 0.001 at 0.
        for (auto [start, end] : {std::pair{0.0f, 1.0f}, std::pair{2.0f, 10.0f}, std::pair{5.0f, -3.0f}}) {
            EXPECT_NEAR(f(start, end, 0), start, 1e-5f) << Name(ease) << " from " << start;
            EXPECT_NEAR(f(start, end, 1), end, 1e-5f) << Name(ease) << " to " << end;
        }
    }
}

// Unit values worked out by hand from each family's equation.
struct Point {
    Ease ease;
    float value;
    float unit;  // the curve from 0 to 1 at value
};

// Many in-out values follow from the matching in curve at doubled progress: quad at 0.25 is half
// of 0.5 squared, 0.125, and at 0.75 it mirrors to 1 - 0.125 = 0.875. Back is an exception, since
// its in-out form uses a larger overshoot.
const Point POINTS[] = {
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::EaseInQuad, 0.5f, 0.25f},
    {Ease::EaseOutQuad, 0.5f, 0.75f},
    {Ease::EaseInOutQuad, 0.25f, 0.125f},
    {Ease::EaseInOutQuad, 0.75f, 0.875f},
    {Ease::EaseInCubic, 0.5f, 0.125f},
    {Ease::EaseOutCubic, 0.5f, 0.875f},
    {Ease::EaseInOutCubic, 0.25f, 0.0625f},
    {Ease::EaseInOutCubic, 0.75f, 0.9375f},
    {Ease::EaseInQuart, 0.5f, 0.0625f},
    {Ease::EaseOutQuart, 0.5f, 0.9375f},
    {Ease::EaseInOutQuart, 0.25f, 0.03125f},
    {Ease::EaseInQuint, 0.5f, 0.03125f},
    {Ease::EaseOutQuint, 0.5f, 0.96875f},
    {Ease::EaseInOutQuint, 0.25f, 0.015625f},
    {Ease::EaseInSine, 0.5f, 0.2928932f},   // 1 - cos(pi/4)
    {Ease::EaseOutSine, 0.5f, 0.7071068f},  // sin(pi/4)
    {Ease::EaseInOutSine, 0.25f, 0.1464466f},
    {Ease::EaseInExpo, 0.5f, 0.03125f},  // 2^-5
    {Ease::EaseOutExpo, 0.5f, 0.96875f},
    {Ease::EaseInOutExpo, 0.25f, 0.015625f},
    {Ease::EaseInOutExpo, 0.5f, 0.5f},
    {Ease::EaseInCirc, 0.5f, 0.1339746f},  // 1 - sqrt(3/4)
    {Ease::EaseOutCirc, 0.5f, 0.8660254f},
    {Ease::EaseInOutCirc, 0.25f, 0.0669873f},
    {Ease::EaseInOutCirc, 0.75f, 0.9330127f},
    {Ease::EaseOutBounce, 0.5f, 0.765625f},  // second arc: 7.5625 (0.5 - 1.5/2.75)^2 + 0.75
    {Ease::EaseOutBounce, 0.2f, 0.3025f},    // first arc: 7.5625 * 0.04
    {Ease::EaseInBounce, 0.5f, 0.234375f},
    {Ease::EaseInOutBounce, 0.25f, 0.1171875f},
    {Ease::EaseInOutBounce, 0.75f, 0.8828125f},
    {Ease::EaseInBack, 0.5f, -0.0876975f},  // 0.25 (2.70158 * 0.5 - 1.70158)
    {Ease::EaseOutBack, 0.5f, 1.0876975f},
    {Ease::EaseInOutBack, 0.25f, -0.0996818f},  // overshoot 2.5949095
    {Ease::EaseInOutBack, 0.5f, 0.5f},
    {Ease::EaseInElastic, 0.5f, -0.015625f},  // -2^-5 sin(-1.91667 * 2pi) = -2^-5 / 2
    {Ease::EaseOutElastic, 0.5f, 1.015625f},
    {Ease::EaseInOutElastic, 0.25f, -0.0078125f},
    {Ease::EaseInOutElastic, 0.5f, 0.5f},
    {Ease::Spring, 0.5f, 1.0510158f},  // overshoots before settling
    {Ease::Spring, 0.25f, 0.6633367f},
};

TEST(EasingTest, CurvesMatchHandComputedPointsForAnyRange) {
    for (const Point& p : POINTS) {
        auto f = Easing::GetEasingFunction(p.ease);
        EXPECT_NEAR(f(0, 1, p.value), p.unit, 1e-5f) << Name(p.ease) << " at " << p.value;
        // The same shape scaled onto another range: start + change * unit.
        EXPECT_NEAR(f(2, 10, p.value), 2 + 8 * p.unit, 1e-4f) << Name(p.ease) << " at " << p.value;
        // A falling range turns the shape over: the quadratic in curve at 0.5 has unit 0.25 and
        // gives 4 - 4 * 0.25 = 3.
        EXPECT_NEAR(f(4, 0, p.value), 4 - 4 * p.unit, 1e-4f) << Name(p.ease) << " at " << p.value;
    }
}

TEST(EasingTest, LinearAndSpringClampTheirProgress) {
    // Unclamped, progress 1.5 would give 2 + 8 * 1.5 = 14 and -0.5 would give -2.
    EXPECT_FLOAT_EQ(Easing::Linear(2, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Easing::Linear(2, 10, -0.5f), 2);
    EXPECT_FLOAT_EQ(Easing::Spring(2, 10, 0), 2);
    EXPECT_FLOAT_EQ(Easing::Spring(2, 10, 1), 10);
    EXPECT_FLOAT_EQ(Easing::Spring(2, 10, 3), 10);
    EXPECT_FLOAT_EQ(Easing::Spring(2, 10, -1), 2);
}

TEST(EasingTest, LookupNamesTheCurveOfTheSameName) {
    struct Case {
        Ease ease;
        Easing::Function curve;
        Easing::Function derivative;
    };
    const Case cases[] = {
        {Ease::EaseInQuad, &Easing::EaseInQuad, &Easing::EaseInQuadD},
        {Ease::EaseOutSine, &Easing::EaseOutSine, &Easing::EaseOutSineD},
        {Ease::Linear, &Easing::Linear, &Easing::LinearD},
        {Ease::Spring, &Easing::Spring, &Easing::SpringD},
        {Ease::EaseInOutElastic, &Easing::EaseInOutElastic, &Easing::EaseInOutElasticD},
    };
    for (const Case& c : cases) {
        // Function pointers are compared, so this proves which function the lookup picks, not
        // merely that the values agree.
        EXPECT_EQ(Easing::GetEasingFunction(c.ease), c.curve) << Name(c.ease);
        EXPECT_EQ(Easing::GetEasingFunctionDerivative(c.ease), c.derivative) << Name(c.ease);
    }
}

TEST(EasingTest, ValueOutsideTheEnumerationIsRefused) {
    // Values above and below the valid range are both tried, and each lookup has to check its
    // argument itself.
    EXPECT_THROW(Easing::GetEasingFunction(static_cast<Ease>(32)), std::out_of_range);
    EXPECT_THROW(Easing::GetEasingFunctionDerivative(static_cast<Ease>(-1)), std::out_of_range);
}

// Each derivative against a central difference of its curve, at points away
// from the kinks of bounce and the ends of circ.
TEST(EasingTest, DerivativesMatchTheSlopeOfTheirCurves) {
    // 0.5 is left out because in-out curves switch halves there, and a difference taken across the
    // switch could mix two formulas.
    const float points[] = {0.1f, 0.3f, 0.45f, 0.6f, 0.85f};
    // A compromise: a larger step blurs the curvature, a smaller one magnifies float rounding,
    // which is divided by 2h = 0.002. It also keeps v - h and v + h inside 0 to 1.
    const float h = 1e-3f;
    for (int i = 0; i < game::EASE_COUNT; ++i) {
        auto ease = static_cast<Ease>(i);
        auto f = Easing::GetEasingFunction(ease);
        auto d = Easing::GetEasingFunctionDerivative(ease);
        for (float v : points) {
            double slope = (static_cast<double>(f(2, 5, v + h)) - f(2, 5, v - h)) / (2 * h);
            // The allowance grows with the slope: the linear curve from 2 to 5 has slope 3 and is
            // allowed 0.02 + 0.03 = 0.05, while a flat stretch still gets 0.02.
            double tolerance = 0.02 + 0.01 * std::abs(slope);
            EXPECT_NEAR(d(2, 5, v), slope, tolerance) << Name(ease) << " at " << v;
        }
    }
}

}  // namespace
