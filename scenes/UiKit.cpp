/*
 * Widgets are assembled here from scene objects and components. Node and Cover make an object,
 * AddImage and Label put a graphic on it, and FollowTheme gives that graphic a controller for its
 * colour. MakeButton and MakeToggle stack these steps and add the input component last or near
 * last, returning plain pointers into the tree under the given parent. Objects whose controllers
 * need several fields are built inactive and switched on once complete. FindButton goes the other
 * way and walks the finished tree by name.
 */
#include "scenes/UiKit.h"

#include <functional>

#include "engine/World.h"

#include "ui/DialogInputGuard.h"
#include "ui/SwitchLookController.h"
#include "ui/ThemeTintController.h"
#include "ui/ToggleButtonController.h"

namespace game::uikit {

using engine::SceneObject;

SceneObject* Node(const std::string& name, SceneObject* parent, engine::Vector2 position, engine::Vector2 size) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->anchoredPosition = position;
    o->sizeDelta = size;
    return o;
}

SceneObject* Cover(const std::string& name, SceneObject* parent) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->StretchToParent();
    return o;
}

// The backdrop is created before the panel so that the panel lies above it. The root is switched
// off before it gets its children, and stays off on return because the caller still has a
// controller to add and fill.
DialogFrame MakeDialogFrame(const std::string& name, SceneObject* dialogs, float backdropAlpha) {
    DialogFrame frame;
    frame.root = Cover(name, dialogs);
    frame.root->SetActive(false);
    frame.backdrop = Cover("Background", frame.root);
    AddImage(frame.backdrop, "", engine::Color::White(), true);
    FollowTheme(frame.backdrop, false, backdropAlpha);
    frame.panel = Cover("Panel", frame.root);
    return frame;
}

engine::Image* AddImage(SceneObject* o, const std::string& sprite, engine::Color color, bool raycast) {
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = raycast;
    return image;
}

// Call this once per object, after its graphic is there. Apply runs at once rather than on a later
// frame, and a second call would add a second controller with its own settings to the same
// graphic.
void FollowTheme(SceneObject* o, bool ink, float alpha) {
    auto* tint = o->AddComponent<ThemeTintController>();
    tint->ink = ink;
    tint->alpha = alpha;
    tint->Apply();
}

engine::Text* Label(const std::string& name, SceneObject* parent, const std::string& text, int fontSize,
                    engine::Vector2 position, engine::Vector2 size, bool bold, bool ink) {
    SceneObject* o = Node(name, parent, position, size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = bold;
    // Without ink no controller is added at all, so a caller can still call FollowTheme on the
    // text with other settings.
    if (ink) FollowTheme(o, true);
    return t;
}

namespace {
// Paints a button's picture and caption in its style.
void Style(SceneObject* o, SceneObject* caption, ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Primary:
            FollowTheme(o, true);
            FollowTheme(caption, false);
            break;
        case ButtonStyle::Soft:
            // The fill is nearly transparent, so the caption takes full ink to stand out from it.
            FollowTheme(o, true, 0.08f);
            FollowTheme(caption, true);
            break;
        // No controller is added to the picture or the caption. MakeToggle differs here: its
        // Tinted style leaves only the picture to the caller.
        case ButtonStyle::Tinted: break;
    }
}
}  // namespace

ButtonParts MakeButton(const std::string& name, SceneObject* parent, const std::string& caption,
                       engine::Vector2 position, engine::Vector2 size, ButtonStyle style,
                       std::function<void()> action) {
    ButtonParts parts;
    parts.object = Node(name, parent, position, size);
    parts.image = AddImage(parts.object, "rounded", engine::Color::White(), true);
    parts.button = parts.object->AddComponent<engine::Button>();
    parts.text = Label("Caption", parts.object, caption, BUTTON_SIZE, {0, 0}, size, true, false);
    parts.text->gameObject()->StretchToParent();
    Style(parts.object, parts.text->gameObject(), style);
    // An empty function tests false, and the button then gets no handler.
    if (action) DialogInputGuard::Bind(parts.button, std::move(action));
    return parts;
}

ToggleParts MakeToggle(const std::string& name, SceneObject* parent, engine::Vector2 position, engine::Vector2 size,
                       bool isOn, const std::string& onText, const std::string& offText, ButtonStyle style) {
    ToggleParts parts;
    parts.object = Node(name, parent, position, size);
    // The look controllers below are added first and filled afterwards. Keeping the object
    // inactive until the last step means they do not start with a null toggle, knob or label.
    parts.object->SetActive(false);
    parts.image = AddImage(parts.object, "rounded", engine::Color::White(), true);
    parts.toggle = parts.object->AddComponent<engine::Toggle>();
    parts.toggle->SetIsOnWithoutNotify(isOn);

    // The label on the left, the switch on the right.
    const float trackWidth = 120, trackHeight = 64;
    // The starting text is chosen by hand because the toggle was set without notifying. In a
    // toggle 600 wide the label is 420 wide and centred at -70, so it runs from -280 to 140. The
    // track is centred at 210 and runs from 150 to 270, which leaves a gap of 10 between them. The
    // width has to exceed 180 for the label to have any room.
    parts.text = Label("Caption", parts.object, isOn ? onText : offText, BODY_SIZE,
                       {-trackWidth / 2 - 10, 0}, {size.x - trackWidth - 60, size.y}, true, false);
    parts.text->alignment = engine::TextAnchor::MiddleLeft;
    SceneObject* track = Node("Track", parts.object, {size.x / 2 - trackWidth / 2 - 30, 0}, {trackWidth, trackHeight});
    AddImage(track, "rounded", engine::Color::White());
    // The knob is 52 across in a track 64 high, leaving a rim of 6 above and below.
    SceneObject* knob = Node("Knob", track, {0, 0}, {trackHeight - 12, trackHeight - 12});
    AddImage(knob, "circle", engine::Color::White());

    switch (style) {
        case ButtonStyle::Primary:
            FollowTheme(parts.object, true);
            FollowTheme(parts.text->gameObject(), false);
            // Track and knob share one colour, and the track's lower alpha is what sets them
            // apart.
            FollowTheme(track, false, 0.35f);
            FollowTheme(knob, false);
            break;
        case ButtonStyle::Soft:
            FollowTheme(parts.object, true, 0.08f);
            FollowTheme(parts.text->gameObject(), true);
            FollowTheme(track, true, 0.2f);
            FollowTheme(knob, true);
            break;
        case ButtonStyle::Tinted:
            // The caller colours the picture; the rest is in the theme's colour.
            FollowTheme(parts.text->gameObject(), false);
            FollowTheme(track, false, 0.35f);
            FollowTheme(knob, false);
            break;
    }

    auto* look = parts.object->AddComponent<ToggleButtonController>();
    // Both states use the same picture, so on and off are told apart by the switch and the label,
    // not by the background.
    look->enabledSpriteUp = look->disabledSpriteUp = "rounded";
    look->enabledSpriteDown = look->disabledSpriteDown = "rounded";
    auto* sw = parts.object->AddComponent<SwitchLookController>();
    sw->toggle = parts.toggle;
    sw->knob = knob;
    sw->label = parts.text;
    sw->onText = onText;
    sw->offText = offText;
    // This gives 28. A knob 52 wide, moved 28 from the track's middle, ends at 54 of 60, which
    // keeps the same rim of 6 at the ends.
    sw->travel = (trackWidth - trackHeight) / 2;
    parts.object->SetActive(true);
    return parts;
}

engine::SceneObject* FindButton(const std::string& name) {
    // A lambda cannot name itself, so the recursion goes through a std::function that captures
    // itself by reference. That holds because it is used only during this call.
    std::function<engine::SceneObject*(engine::SceneObject*)> search = [&](engine::SceneObject* o) -> engine::SceneObject* {
        // An inactive object ends the search of its whole subtree, so buttons inside a hidden
        // dialog are not found even if they are active themselves.
        if (!o->activeSelf()) return nullptr;
        // A parent is tested before its children, so with duplicate names the outer or earlier one
        // wins. An object with the right name but no button or toggle is passed over, and its
        // children are still searched.
        if (o->name() == name && (o->GetComponent<engine::Button>() || o->GetComponent<engine::Toggle>())) return o;
        for (auto& child : o->children())
            if (auto* found = search(child.get())) return found;
        return nullptr;
    };
    for (auto* root : engine::World::Get().RootsInDrawOrder())
        if (auto* found = search(root)) return found;
    return nullptr;
}

}  // namespace game::uikit
