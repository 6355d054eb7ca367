/*
 * Converts between hexadecimal text and colours, and measures the contrast of two colours.
 * TryHexToColor does the parsing, and HexToColor adds the warning and the marker colour. The
 * contrast functions turn sRGB channels into linear light first and ignore alpha.
 */
#include "cards/ColorsUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/Log.h"

namespace game {
namespace {
void RemoveAll(std::string& text, std::string_view mark) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.erase(at, mark.size());
}

int Byte(float channel) {
    // Rounds to the nearest step, so 0.5 gives 127.5 and then 128. The clamp keeps the result in 0
    // to 255, which ColorToHex needs for two digits a channel.
    return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

double Linear(float channel) {
    double c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

std::optional<engine::Color> ColorsUtils::TryHexToColor(std::string_view hex) {
    std::string digits(hex);
    RemoveAll(digits, "0x");
    RemoveAll(digits, "#");
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour.
    unsigned bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < digits.size() / 2; ++i) {
        const char* pair = digits.data() + 2 * i;
        auto [end, error] = std::from_chars(pair, pair + 2, bytes[i], 16);
        // The end check is needed besides the error: for "1G" from_chars reads the 1, stops and
        // reports success.
        if (error != std::errc() || end != pair + 2) return std::nullopt;
    }
    return engine::Color(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
}

engine::Color ColorsUtils::HexToColor(std::string_view hex) {
    if (auto color = TryHexToColor(hex)) return *color;
    engine::Log::Warning("Not a colour: \"" + std::string(hex) + "\", showing magenta instead");
    return INVALID_COLOR;
}

std::string ColorsUtils::ColorToHex(engine::Color color) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", Byte(color.r), Byte(color.g), Byte(color.b));
    return text;
}

double ColorsUtils::RelativeLuminance(engine::Color color) {
    // The weights add up to 1, so white gives 1.
    return 0.2126 * Linear(color.r) + 0.7152 * Linear(color.g) + 0.0722 * Linear(color.b);
}

double ColorsUtils::ContrastRatio(engine::Color a, engine::Color b) {
    double la = RelativeLuminance(a);
    double lb = RelativeLuminance(b);
    // The 0.05 keeps the divisor above 0 for black: white on black is 1.05 / 0.05 = 21. Larger
    // over smaller makes the argument order irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace game
