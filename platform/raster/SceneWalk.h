#pragma once
// Walks the world's scene graph: roots in drawing order, children
// depth-first in order, inactive objects skipped. Images, texts, drop
// shadows and masks become pieces in target pixels, handed in drawing order
// to a back end: our rasteriser (RasterScene.h), or a GPU's batched
// triangles (platform/sdl). Texts are laid out here, the same for both, and
// drawn once into white pictures that the back end keeps.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "platform/raster/Pixels.h"
#include "platform/raster/SceneFonts.h"

namespace engine {
class Image;
class Text;
}

namespace platform::raster {

// A corner of a piece: target pixels, its colour, and its point in the
// picture sampled (0..1 across it, v down).
struct Vertex {
    Point position;
    Color color;
    Point texCoord;
};
using Polygon = std::vector<Vertex>;

// Sutherland-Hodgman: `poly` clipped to the convex `clip`, attributes interpolated.
void ClipPolygon(Polygon& poly, const Polygon& clip, Polygon& scratch);
bool InsideConvex(const Polygon& clip, Point p);
// A quad whose sides lie on the pixel axes.
bool AxisAligned(const Polygon& quad);
bool OneOpaqueColour(const Polygon& quad);
// The smallest upright box around a polygon.
struct Box {
    float x0, y0, x1, y1;
};
Box BoundsOf(const Polygon& poly);

// What a piece samples, as its back end made it (a texture, premultiplied
// pixels), with an id never given to another picture; none for a flat piece.
struct Picture {
    const void* handle = nullptr;
    std::uint64_t id = 0;
    bool flat() const { return !handle; }
};

// A text's picture: one of its own, or a region packed into the atlas.
struct TextPicture {
    Picture picture;
    Rect region{0, 0, 0, 0};  // in the picture's pixels
    bool packed = false;
    std::size_t bytes = 0;  // kept by the back end for it
};

// An upright image as one piece: its rect and the part of it shown, the
// atlas part it maps (source pixels, swapped when mirrored), a nine-slice's
// corners, and its drop shadow when the two go together.
struct ImagePiece {
    Rect rect, crop;
    float uLeft, vTop, uRight, vBottom;
    float borderU, borderV;
    int borderW, borderH;
    Color tint;
    bool shadowed;
    int shadowDx, shadowDy;
    Color shadowColor;
};

class SceneBackEnd {
public:
    virtual ~SceneBackEnd() = default;

    virtual void Begin(Rect area, Color background) = 0;
    // A back end that draws upright images other than flat ones as one
    // piece each (with their shadows, where it can) gets them here instead
    // of as quads.
    virtual bool TakesWholeImages() const { return false; }
    virtual void WholeImage(const ImagePiece&) {}
    // A convex piece, in drawing order, seen inside the area; the back end
    // may change `poly` (it is scratch).
    virtual void Piece(Polygon& poly, const Picture& picture) = 0;
    // Masks: pieces until the matching pop show only inside `shape`, which
    // lies inside every clip pushed before it.
    virtual void PushClip(const Polygon& shape) = 0;
    virtual void PopClip() = 0;

    // The sprite sheet's picture, and the height of the texture holding it
    // (a GPU packs texts below the sprites).
    virtual const Picture& Atlas() const = 0;
    virtual int AtlasHeight() const = 0;
    // A picture of a white text with straight alpha; false when none can be made.
    virtual bool MakeTextPicture(PixelBuffer white, TextPicture& out) = 0;
    virtual void FreeTextPicture(TextPicture& picture) = 0;
    // True once after the atlas's text area filled up: the walk then lets
    // its text pictures go (if some are stale) and calls ClearTextArea.
    virtual bool TakeRepack() { return false; }
    virtual void ClearTextArea() {}
};

class SceneWalk {
public:
    // Without fonts (null, or none available), texts are not drawn.
    SceneWalk(SceneBackEnd& backEnd, SceneFonts* fonts);
    ~SceneWalk();
    SceneWalk(const SceneWalk&) = delete;
    SceneWalk& operator=(const SceneWalk&) = delete;

    // Hands the back end what the world draws into `area` of the target:
    // the game area, whose pixels are the engine's screen pixels (origin
    // lower-left, y up), over `background`.
    void Build(Rect area, Color background);
    // A hash of what was handed over: equal signatures draw the same picture.
    std::uint64_t signature() const { return signature_; }

private:
    using Affine = engine::SceneObject::Affine;
    struct TextEntry;
    struct TextPiece {
        std::string text;
        int pixelSize;
        bool bold;
        bool hasColor;
        engine::Color color;
        engine::Rect local;  // in the text's local units
        // Its picture, found once: valid while no picture has gone since.
        mutable TextEntry* entry = nullptr;
        mutable std::uint64_t entryGeneration = 0;
    };
    struct TextLayout {
        std::vector<TextPiece> pieces;
        std::uint64_t lastUsed = 0;
    };
    struct TextEntry {
        TextPicture picture;
        std::uint64_t lastUsed = 0;
    };
    struct ShadowLook {
        engine::Vector2 distance;
        engine::Color color;
    };

    void Visit(engine::SceneObject* object);
    // `hidden`, when given, is a local rect something opaque will cover: parts there are skipped.
    void DrawImage(const engine::SceneObject& o, const engine::Image& image, const Affine& m, engine::Vector2 offset,
                   engine::Color color, const engine::Rect* hidden = nullptr);
    // An upright image that isn't flat as one piece, with its shadow when
    // given, for a back end that takes them. False when that way doesn't apply.
    bool WholeImage(const engine::SceneObject& o, const engine::Image& image, const Affine& m,
                    engine::Vector2 offset, engine::Color color, const ShadowLook* shadow);
    // The local rect an image draws into.
    static engine::Rect ImageRect(const engine::SceneObject& o, const engine::Image& image);
    // The local rect an image covers opaquely, if any.
    static bool OpaqueCore(const engine::SceneObject& o, const engine::Image& image, engine::Rect& out);
    void DrawText(const engine::SceneObject& o, const engine::Text& text, const Affine& m, engine::Vector2 offset,
                  engine::Color color, bool shadow);
    const TextLayout& LayoutText(const engine::SceneObject& o, const engine::Text& text, float scale);
    // A font's answer for a text's size, remembered.
    SceneFonts::Extent TextSize(SceneFonts::Font font, const std::string& text);
    const TextEntry* TextEntryFor(const TextPiece& piece);
    void DropTextPictures();
    // A local axis-aligned quad with its texture region (u, v at the quad's min and max corners).
    void Quad(const Affine& m, engine::Vector2 offset, engine::Rect r, float u0, float v0, float u1, float v1,
              Color color, const Picture& picture);
    void Emit(Polygon& poly, const Picture& picture);
    Polygon MaskShape(const engine::SceneObject& o, const Affine& m) const;
    Point ToTarget(engine::Vector2 world) const;
    void EvictUnused();
    void Free(TextEntry& entry);

    SceneBackEnd& back_;
    SceneFonts* fonts_;
    bool wholeImages_;
    Rect area_{0, 0, 0, 0};
    int atlasHeight_ = 0;
    float spriteV_ = 1;  // sprite sheet v to atlas v
    std::vector<Polygon> clips_;  // convex, in target pixels; the innermost last
    std::uint64_t signature_ = 0;
    std::uint64_t build_ = 0;
    std::unordered_map<std::string, TextLayout> layouts_;
    // Each text's last layout, found again without making its key: a frame
    // lays out every text, most of them as they were.
    struct TextMemo {
        std::string text;
        int fontSize = 0, alignment = 0;
        bool bold = false, rich = false;
        std::uint32_t width = 0, height = 0, scale = 0;  // the floats' bits
        TextLayout* layout = nullptr;
        // The last layout made afresh, in pixels. It holds at any other
        // scale or box that gives every run the same pixel size and breaks
        // the lines at the same words, where it is only placed again: a
        // label on a pulsing button is laid out once, not every frame.
        struct Spot {
            float x, top, w, h;  // pixels from the block's top-left
        };
        bool placeable = false;
        std::vector<float> runSizes;  // each run's size in points
        std::vector<int> runPixels;   // and in pixels
        int basePixels = 0;
        // The line widths, in pixels, that break the lines as it does: from
        // `fitsFrom` up to below `breaksBelow`.
        float fitsFrom = 0, breaksBelow = 0;
        std::vector<Spot> spots;
        std::vector<std::pair<std::size_t, float>> lineSpans;  // first piece, line width
        float blockTop = 0;
        // That layout; when any layout goes, every memo goes with it.
        TextLayout* source = nullptr;
        // Its pieces placed for the last scale or box it held at: a label
        // that pulses is placed again every frame, here, and adds nothing
        // to the layouts kept by key.
        TextLayout placed;
        const TextLayout* placedFrom = nullptr;
    };
    // The pieces of `memo`'s layout in local units, for a box and a scale.
    static void PlaceText(const TextMemo& memo, engine::Rect r, float scale, int alignment, TextLayout& layout);
    std::unordered_map<const engine::Text*, TextMemo> textMemos_;
    // Bumped whenever a text picture goes.
    std::uint64_t entryGeneration_ = 1;
    std::unordered_map<std::string, TextEntry> textEntries_;
    // The bytes the back end keeps for text pictures, and how many of them
    // stay when no longer shown.
    std::size_t textBytes_ = 0;
    static constexpr std::size_t TEXT_BUDGET = 4u << 20;
    std::unordered_map<std::string, SceneFonts::Extent> textSizes_;  // by font and text
    static constexpr std::size_t MAX_TEXT_SIZES = 4096;
    Polygon scratchA_, scratchB_;
};

}  // namespace platform::raster
