#pragma once
// Small helpers for callbacks, colours, layout rectangles and toggles.
#include <functional>
#include <string>
#include <type_traits>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"

namespace game {

class ExtensionMethods {
public:
    // Calls the callback when one is set. `behaviour` only names the caller.
    static void CallAction(const engine::Component* behaviour, const std::function<void()>& actionValue);
    template <typename T>
    static void CallAction(const engine::Component* behaviour,
                           const std::function<void(std::type_identity_t<T>)>& actionValue, T parameter) {
        (void)behaviour;
        if (actionValue) actionValue(parameter);
    }

    // Width and height of the element's layout rectangle.
    static engine::Vector2 GetRealSize(const engine::SceneObject* rect);

    // Sets the toggle, telling its listeners only when `sendCallback` is true.
    static void Set(engine::Toggle* instance, bool value, bool sendCallback);
    using ToggleSetter = void (*)(engine::Toggle&, bool value, bool sendCallback);
    // The toggle's two-argument setter, fixed once for the whole run.
    static const ToggleSetter toggleSetMethod;

    // The decimal texts of red, green and blue run together; alpha is left out.
    static std::string ToHex(engine::Color color);

    // A factor below 0 darkens towards black, above 0 lightens towards white;
    // alpha is kept.
    static engine::Color ChangeColorBrightness(engine::Color color, float correctionFactor);
};

}  // namespace game
