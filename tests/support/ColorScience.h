#pragma once
// The colour arithmetic the palette is judged by: CIELAB under D65, the
// CIEDE2000 colour difference, and how a colour looks to a viewer without
// working red or green cones. Kept beside the tests, not in the game, which
// only ever needs the contrast ratio (ColorsUtils).
#include "engine/Math.h"

namespace testsupport {

struct Lab {
    double L = 0, a = 0, b = 0;
};

// An sRGB colour (alpha ignored) in CIELAB, D65 white.
Lab ToLab(engine::Color color);

// CIEDE2000 with kL = kC = kH = 1.
double DeltaE2000(const Lab& one, const Lab& other);
double DeltaE2000(engine::Color one, engine::Color other);

enum class ColorVision { PROTANOPIA, DEUTERANOPIA };

// The colour as a protanope or deuteranope sees it: the full-severity
// matrices of Machado, Oliveira and Fernandes (2009), applied to linear RGB
// and clamped to the sRGB gamut.
engine::Color SimulateColorVision(engine::Color color, ColorVision vision);

// `over` drawn at `alpha` on `under`, mixed per channel as the renderer mixes.
engine::Color Blend(engine::Color under, engine::Color over, float alpha);

}  // namespace testsupport
