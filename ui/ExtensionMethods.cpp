/*
 * Offers stateless helpers that accept a missing callback, rectangle or toggle and then do nothing
 * or return a default value. Toggle changes go through one function pointer, and colour text is
 * built from FloatText.
 */
#include "ui/ExtensionMethods.h"

#include <charconv>

#include "engine/compat/ToChars.h"

namespace game {
namespace {
void SetToggle(engine::Toggle& toggle, bool value, bool sendCallback) {
    if (sendCallback)
        toggle.SetIsOn(value);
    else
        toggle.SetIsOnWithoutNotify(value);
}

// The shortest text that reads back as the same float, like the default
// number text of the platform.
std::string FloatText(float value) {
    char buffer[32];
    auto result = engine::ToChars(buffer, buffer + sizeof buffer, value);
    // Built from the written range, so the buffer needs no terminator.
    return std::string(buffer, result.ptr);
}
}  // namespace

const ExtensionMethods::ToggleSetter ExtensionMethods::toggleSetMethod = &SetToggle;

void ExtensionMethods::CallAction(const engine::Component*, const std::function<void()>& actionValue) {
    if (actionValue) actionValue();
}

engine::Vector2 ExtensionMethods::GetRealSize(const engine::SceneObject* rect) {
    if (!rect) return {};
    engine::Rect r = rect->rect();
    return {r.width, r.height};
}

void ExtensionMethods::Set(engine::Toggle* instance, bool value, bool sendCallback) {
    if (instance) toggleSetMethod(*instance, value, sendCallback);
}

std::string ExtensionMethods::ToHex(engine::Color color) {
    return FloatText(color.r) + FloatText(color.g) + FloatText(color.b);
}

// Channels are 0..1 here, so lightening moves each towards 1.
engine::Color ExtensionMethods::ChangeColorBrightness(engine::Color color, float correctionFactor) {
    auto channel = [&](float c) {
        // A channel of 0.8 becomes 0.4 at factor -0.5 and 0.9 at 0.5. Nothing is clamped, so
        // factors must stay within -1..1 to keep channels in 0..1.
        return correctionFactor < 0 ? c * (1 + correctionFactor) : c + (1 - c) * correctionFactor;
    };
    return {channel(color.r), channel(color.g), channel(color.b), color.a};
}

}  // namespace game
