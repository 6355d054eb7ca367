/*
 * Works out colour differences and simulated colour blindness from encoded sRGB values. ToLab and
 * SimulateColorVision both start with ToLinear, because their matrices hold only for linear light,
 * and the simulation returns through ToEncoded. DeltaE2000 on colours converts both with ToLab and
 * passes them to the overload that does the arithmetic. Nothing is kept between calls.
 */
#include "tests/support/ColorScience.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace testsupport {
namespace {

// The curve is a straight line near black. Its end, 0.04045 / 12.92, is about 0.0031308, the limit
// ToEncoded uses for the way back.
double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double ToEncoded(double v) {
    // The simulation can leave the range: pure red gives a linear blue of -0.003882 for a
    // protanope, which becomes 0 here.
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Hue angle in degrees, 0 to 360; 0 for a grey.
double Hue(double a, double b) {
    if (a == 0 && b == 0) return 0;
    double h = std::atan2(b, a) * 180 / std::numbers::pi;
    // atan2 answers from -180 to 180, so -90 becomes 270.
    return h < 0 ? h + 360 : h;
}

// Rises from 0 for greys towards 1 for strong colours; at a chroma of 25 it is the root of one
// half, about 0.71.
double Pow7Ratio(double c) {
    double c7 = std::pow(c, 7);
    return std::sqrt(c7 / (c7 + std::pow(25.0, 7)));
}

using Matrix = double[3][3];
// Each row of both matrices sums to 1 within rounding, so greys come out unchanged.
constexpr Matrix PROTANOPIA = {{0.152286, 1.052583, -0.204868},
                               {0.114503, 0.786281, 0.099216},
                               {-0.003882, -0.048116, 1.051998}};
constexpr Matrix DEUTERANOPIA = {{0.367322, 0.860646, -0.227968},
                                 {0.280085, 0.672501, 0.047413},
                                 {-0.011820, 0.042940, 0.968881}};

}  // namespace

Lab ToLab(engine::Color color) {
    double r = ToLinear(color.r), g = ToLinear(color.g), b = ToLinear(color.b);
    double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    auto f = [](double t) {
        // The two branches meet at epsilon: kappa times epsilon is 8, and (8 + 16) / 116 equals
        // the cube root, 6/29.
        constexpr double epsilon = 216.0 / 24389, kappa = 24389.0 / 27;
        return t > epsilon ? std::cbrt(t) : (kappa * t + 16) / 116;
    };
    // Dividing by the white point makes white 1 on every axis, which gives L = 100 and a = b = 0.
    double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double DeltaE2000(const Lab& one, const Lab& other) {
    double c1 = std::hypot(one.a, one.b), c2 = std::hypot(other.a, other.b);
    // Stretches a by up to half for colours near grey and hardly at all for strong ones.
    double g = 0.5 * (1 - Pow7Ratio((c1 + c2) / 2));
    double a1 = (1 + g) * one.a, a2 = (1 + g) * other.a;
    double c1p = std::hypot(a1, one.b), c2p = std::hypot(a2, other.b);
    double h1 = Hue(a1, one.b), h2 = Hue(a2, other.b);
    // True if either colour is grey. A grey has no hue, so no hue difference is counted.
    bool grey = c1p * c2p == 0;

    double dL = other.L - one.L;
    double dC = c2p - c1p;
    double dh = grey ? 0 : h2 - h1;
    // Takes the short way round the circle: from 350 to 10 is -340, which becomes 20.
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
    double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));

    double meanL = (one.L + other.L) / 2, meanC = (c1p + c2p) / 2;
    // With a grey, Hue returned 0 for it, so the sum is simply the other colour's hue. Otherwise
    // the mean follows the shorter arc: 350 and 10 give 0, not 180.
    double meanH = h1 + h2;
    if (!grey) {
        if (std::abs(h1 - h2) <= 180) meanH = (h1 + h2) / 2;
        else if (h1 + h2 < 360) meanH = (h1 + h2 + 360) / 2;
        else meanH = (h1 + h2 - 360) / 2;
    }
    double t = 1 - 0.17 * std::cos(Radians(meanH - 30)) + 0.24 * std::cos(Radians(2 * meanH)) +
               0.32 * std::cos(Radians(3 * meanH + 6)) - 0.20 * std::cos(Radians(4 * meanH - 63));
    // Largest at hue 275, in the blues, where chroma and hue differences are not independent.
    double rotation = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    double rT = -std::sin(Radians(2 * rotation)) * 2 * Pow7Ratio(meanC);
    double l50 = (meanL - 50) * (meanL - 50);
    double sL = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    double sC = 1 + 0.045 * meanC;
    double sH = 1 + 0.015 * meanC * t;
    double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

double DeltaE2000(engine::Color one, engine::Color other) { return DeltaE2000(ToLab(one), ToLab(other)); }

engine::Color SimulateColorVision(engine::Color color, ColorVision vision) {
    const Matrix& m = vision == ColorVision::PROTANOPIA ? PROTANOPIA : DEUTERANOPIA;
    double in[3] = {ToLinear(color.r), ToLinear(color.g), ToLinear(color.b)};
    float out[3];
    for (int row = 0; row < 3; ++row)
        out[row] = static_cast<float>(ToEncoded(m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2]));
    return {out[0], out[1], out[2], color.a};
}

engine::Color Blend(engine::Color under, engine::Color over, float alpha) {
    engine::Color mixed = engine::Color::LerpUnclamped(under, over, alpha);
    // The result is what ends up on screen, so it is opaque whatever alpha the inputs had.
    mixed.a = 1;
    return mixed;
}

}  // namespace testsupport
