#pragma once
// The UI widgets. They hold what the renderer draws and what pointer routing
// hits; the platform decides how to draw them.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Pointer.h"

namespace engine {

// A root that lays its children out in reference units and maps them to the
// screen.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    // Finds the nearest canvas at or above an object.
    static Canvas* Of(const SceneObject* object);
};

// Scales a root canvas so its reference resolution fits the screen.
class CanvasScaler : public Component {
public:
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0 matches width, 1 height, between blends
    float scaleFactor() const { return scaleFactor_; }
    // Sizes the canvas for the current screen; the world calls it every frame.
    void Apply();

protected:
    void OnEnable() override { Apply(); }

private:
    float scaleFactor_ = 1;
};

class Graphic : public Component, public IRaycastTarget {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    bool IsRaycastTarget() const override { return raycastTarget; }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Fill origins: Horizontal uses Left/Right, Vertical Bottom/Top, radial fills
// the four corners or sides as 0..3 clockwise from the bottom(-left).
enum FillOrigin { OriginLeft = 0, OriginRight = 1, OriginBottom = 0, OriginTop = 1 };

class Image : public Graphic {
public:
    std::string sprite;  // an id the renderer knows ("rounded", "circle", ...)
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// Text supports a small rich-text subset: <size=N>...</size>, <b>...</b> and
// <color=#RRGGBB[AA]>...</color>.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool richText = true;
};

// A picture drawn in world units rather than on a canvas; `size` is the
// sprite's extent at scale 1.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color = Color::White();
    Vector2 size{1, 1};
};

// A drop shadow of the graphic on the same object.
class Shadow : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
};

// Clips the children to the shape of the image on the same object.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

// The pictures a button or toggle swaps in for its states; an empty id keeps
// the picture of its image.
struct SpriteState {
    std::string highlightedSprite;
    std::string pressedSprite;
    std::string disabledSprite;
};

class Button : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

class Toggle : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    SpriteState spriteState;
    Event<bool> onValueChanged;
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);               // notifies listeners when it changes
    void SetIsOnWithoutNotify(bool on);  // the silent setter
    void OnPointerClick(PointerEventData& e) override;

private:
    bool isOn_ = false;
};

}  // namespace engine
