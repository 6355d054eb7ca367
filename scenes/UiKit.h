#pragma once
// Small builders for the game screen's widgets, so every panel is drawn
// alike: rounded pictures, theme-following texts, and buttons whose presses
// go through the dialog input guard.
#include <functional>
#include <string>

#include "engine/SceneObject.h"
#include "engine/UI.h"

namespace game::uikit {

// Text sizes in reference units, picked to read on a phone held upright.
constexpr int TITLE_SIZE = 100;
constexpr int HEADING_SIZE = 64;
constexpr int BUTTON_SIZE = 56;
constexpr int BODY_SIZE = 44;
constexpr int SMALL_SIZE = 34;

// A plain node at a position (from the parent's middle) with a size.
engine::SceneObject* Node(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                          engine::Vector2 size);
// A node covering its parent.
engine::SceneObject* Cover(const std::string& name, engine::SceneObject* parent);

// A dialog's parts: the root the controller goes on, a theme-coloured dim
// over the whole screen that catches taps meant for the board, and the panel
// above it that holds the content. Give the controller the backdrop and the
// panel, so only the panel pops in.
struct DialogFrame {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* backdrop = nullptr;
    engine::SceneObject* panel = nullptr;
};
// Built inactive under `dialogs`: activate the root once the controller is on it.
DialogFrame MakeDialogFrame(const std::string& name, engine::SceneObject* dialogs, float backdropAlpha);

engine::Image* AddImage(engine::SceneObject* o, const std::string& sprite, engine::Color color, bool raycast = false);
// Keeps the graphic in the theme's ink (or its own colour) at `alpha`.
void FollowTheme(engine::SceneObject* o, bool ink, float alpha = 1);

// A text in the theme's ink; `ink` false leaves its colour to the caller.
engine::Text* Label(const std::string& name, engine::SceneObject* parent, const std::string& text, int fontSize,
                    engine::Vector2 position, engine::Vector2 size, bool bold = false, bool ink = true);

enum class ButtonStyle {
    Primary,  // ink filled, theme-coloured text
    Soft,     // a light wash of ink, ink text
    Tinted,   // the caller colours picture and text
};

struct ButtonParts {
    engine::SceneObject* object = nullptr;
    engine::Button* button = nullptr;
    engine::Image* image = nullptr;
    engine::Text* text = nullptr;
};

// A rounded button; `action` runs behind the dialog input guard. With no
// action the button is drawn but does nothing.
ButtonParts MakeButton(const std::string& name, engine::SceneObject* parent, const std::string& caption,
                       engine::Vector2 position, engine::Vector2 size, ButtonStyle style,
                       std::function<void()> action);

struct ToggleParts {
    engine::SceneObject* object = nullptr;
    engine::Toggle* toggle = nullptr;
    engine::Image* image = nullptr;
    engine::Text* text = nullptr;
};

// A rounded toggle with a switch on its right and a label naming its state.
// Built inactive-safe: the toggle starts at `isOn` without notifying.
ToggleParts MakeToggle(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                       engine::Vector2 size, bool isOn, const std::string& onText, const std::string& offText,
                       ButtonStyle style);

// The first active object of that name with a button or toggle, in drawing
// order over every root: what a script or a test taps by name.
engine::SceneObject* FindButton(const std::string& name);

}  // namespace game::uikit
