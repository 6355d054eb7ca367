#pragma once
// The drawable area the platform gives the game, in pixels.
#include "engine/Math.h"

namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static Vector2 size() { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    static void SetSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }
    // A screen position in the units of a layout reference resolution:
    // x * reference width / screen width, y * reference height / screen height.
    static Vector2 ToReferenceUnits(Vector2 screenPos, Vector2 referenceSize) {
        return {screenPos.x * referenceSize.x / static_cast<float>(width_),
                screenPos.y * referenceSize.y / static_cast<float>(height_)};
    }

private:
    static inline int width_ = 1080;
    static inline int height_ = 1920;
};

}  // namespace engine
