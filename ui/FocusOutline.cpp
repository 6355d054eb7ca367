/*
 * Builds a rectangular frame from four thin images and switches it by activating the bars, while
 * the root node itself stays as it is. Because the bars are anchored to the root's edges, resizing
 * the root is enough to reshape the frame.
 */
#include "ui/FocusOutline.h"

#include "engine/UI.h"
#include "ui/ThemeTintController.h"

namespace game {

using engine::SceneObject;
using engine::Vector2;

SceneObject* MakeFocusOutline(const char* name, SceneObject* parent, float width) {
    SceneObject* root = SceneObject::Create(name, parent);
    root->anchorMin = root->anchorMax = root->pivot = {0.5f, 0.5f};
    struct Bar {
        const char* name;
        Vector2 anchorMin, anchorMax, sizeDelta;
    };
    // Each bar stretches along its edge and is `width` thick across it. The centred pivot makes it
    // straddle the edge: at width 6, 3 units lie inside and 3 outside.
    const Bar bars[] = {{"Top", {0, 1}, {1, 1}, {0, width}},
                        {"Bottom", {0, 0}, {1, 0}, {0, width}},
                        {"Left", {0, 0}, {0, 1}, {width, 0}},
                        {"Right", {1, 0}, {1, 1}, {width, 0}}};
    for (const Bar& b : bars) {
        SceneObject* bar = SceneObject::Create(b.name, root);
        bar->anchorMin = b.anchorMin;
        bar->anchorMax = b.anchorMax;
        bar->pivot = {0.5f, 0.5f};
        bar->sizeDelta = b.sizeDelta;
        auto* image = bar->AddComponent<engine::Image>();
        image->sprite = "rounded";
        image->raycastTarget = false;
        bar->AddComponent<ThemeTintController>();
        bar->SetActive(false);
    }
    return root;
}

void ShowFocusOutline(SceneObject* outline, bool shown) {
    for (auto& bar : outline->children()) bar->SetActive(shown);
}

bool IsFocusOutlineDrawn(const SceneObject* outline) {
    // Without the empty check, a node with no bars would count as drawn.
    if (!outline->activeInHierarchy() || outline->children().empty()) return false;
    for (auto& bar : outline->children())
        if (!bar->activeInHierarchy()) return false;
    return true;
}

}  // namespace game
