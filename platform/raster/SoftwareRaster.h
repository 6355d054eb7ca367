#pragma once
// Our own rasteriser, for machines without a graphics device and for the
// browser: it draws the scene renderer's pieces straight into 32-bit pixels.
//
// A frame is recorded first (Begin, then the pieces in drawing order) and
// drawn by Finish, band by band: each band of rows is painted in a buffer
// that stays in the cache and then streamed to the target, so each target
// pixel is written once. Recording first also lets Finish skip every pixel a
// later opaque piece paints over, so the background and the panels under
// cards cost nothing where they can't be seen.
//
// Only what changed is drawn: the view is cut into tiles, each summed up by
// the pieces over it in order, and a frame redraws just the tiles whose sum
// differs from the last frame's (all of the target when it is new, resized,
// or its pixels were touched by someone else: Invalidate). A pulsing button
// costs its own rect, and a frame that changed nothing draws nothing.
//
// Textured pieces are resampled once into cached sprites (tinted,
// premultiplied; an image with its shadow as one), whose rows are runs:
// see-through pixels are skipped, runs of one opaque colour filled, only
// soft edges and patterns keep pixels and are blended or copied. A picture
// that did not change then costs little more than writing its pixels.
//
// Here: recording and drawing (SoftwareRaster.cpp), the sprites
// (RasterSprites.cpp), the pixel arithmetic they share (RasterPixels.h).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/raster/Pixels.h"

namespace platform::raster {

class SoftwareRaster {
public:
    using Point = raster::Point;
    // What a textured piece samples: premultiplied ARGB pixels (MakeSource
    // makes them), with an id never given to another picture, since cached
    // sprites are found by it.
    struct Source {
        const PixelBuffer* pixels = nullptr;
        std::uint64_t id = 0;
    };

    SoftwareRaster();
    ~SoftwareRaster();
    SoftwareRaster(const SoftwareRaster&) = delete;
    SoftwareRaster& operator=(const SoftwareRaster&) = delete;

    // A premultiplied ARGB copy of pixels with straight alpha, in either order.
    static PixelBuffer MakeSource(const PixelBuffer& straight);

    // Starts a frame that paints `area` with `background`, and black around it.
    void Begin(Rect area, Color background);
    // A convex polygon; pieces given its id draw only inside it. -1 is no clip.
    int AddClip(const Point* points, std::size_t count);
    // A flat rect in whole pixels.
    void Fill(Rect r, Color color, int clip);
    // An upright textured rect in whole pixels. The source's part that maps
    // onto it runs from (uLeft, vTop) at its left-top corner to (uRight,
    // vBottom) at its right-bottom one, in source pixels; swapped for a
    // mirrored piece.
    void Image(Rect r, const Source& source, float uLeft, float vTop, float uRight, float vBottom, Color tint,
               int clip);
    // A nine-slice in one piece: its corners, `borderU` x `borderV` source
    // pixels, become `borderW` x `borderH` pixels of `r` at any size, and the
    // rest stretches between them. Only `crop` (inside `r`) is drawn, which
    // is how a partial fill shows.
    // With a shadow (the same shape in another colour, `dx`, `dy` pixels
    // away, under it), both become one sprite when the tint is opaque and all
    // of `r` shows: a shadow mostly hidden by its image then costs nothing
    // where it is hidden. Otherwise the shadow is drawn first, on its own.
    struct Shadow {
        int dx, dy;
        Color color;
    };
    void NineSlice(Rect r, Rect crop, const Source& source, float uLeft, float vTop, float uRight,
                   float vBottom, float borderU, float borderV, int borderW, int borderH, Color tint, int clip,
                   const Shadow* shadow = nullptr);
    // Any other parallelogram: corners in order around it, with their points
    // in the source's pixels; without a source it is flat `tint`.
    void Quad(const Point corners[4], const Point texture[4], const Source& source, Color tint, int clip);
    // Draws the frame recorded since Begin into `target`: the parts that
    // changed since the last frame drawn there, or all of it. Around the
    // area it paints bars in the colour of the rearmost opaque flat piece
    // covering the whole area (the screen's own background), else the
    // background. Pixels of either channel order are drawn into directly;
    // every pixel drawn is opaque.
    void Finish(const PixelView& target);
    // What the last Finish drew, in target pixels: empty when nothing
    // changed, the whole target when it drew all of it.
    const std::vector<Rect>& damage() const { return damage_; }
    bool drewWhole() const { return drewWhole_; }
    // The target's pixels are not what the last frame left there any more:
    // the next frame draws all of it.
    void Invalidate() { last_.valid = false; }
    // Off: every frame draws all of the target.
    void SetPartial(bool partial) {
        partial_ = partial;
        Invalidate();
    }

    // Threads that may draw bands of a large frame, the caller's included
    // (at least 1); a frame uses one for about every half a million pixels.
    // By default up to four, as the machine has cores. A build without
    // threads (wasm without pthreads) draws on the caller's alone.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool HAS_WORKERS = false;
#else
    static constexpr bool HAS_WORKERS = true;
#endif
    void SetThreads(int threads);
    int threads() const { return threads_; }

    std::size_t pieceCount() const { return items_.size(); }
    std::size_t cachedSprites() const { return sprites_.size(); }
    std::size_t cachedBytes() const { return cachedBytes_; }

    // Beyond this many bytes of cached sprites, those shown longest ago go
    // until the cache is under it again (never one the last frame showed):
    // an animation makes a new size every frame, and the next merge, fill or
    // slide of that colour shows the same sizes again. Under it, a sprite
    // stays for KEEP_FRAMES unseen, long enough for a pulse's sizes to come
    // round again.
    static constexpr std::size_t CACHE_BUDGET = 8u << 20;
    static constexpr std::uint64_t KEEP_FRAMES = 600;
    // Scratch for making sprites is let go beyond this many pixels.
    static constexpr std::size_t MAX_KEPT_SCRATCH = 256u << 10;
    // The side of a damage tile, and how many rects a frame's damage may
    // have before it becomes the one rect around them all.
    static constexpr int DAMAGE_TILE = 32;
    static constexpr std::size_t MAX_DAMAGE_RECTS = 24;
    // Inside the tiles that changed, damage is found again in cells of this
    // side, and kept when it needs no more rects than this.
    static constexpr int DAMAGE_CELL = 8;
    static constexpr std::size_t MAX_CELL_RECTS = 64;

private:
    enum class Kind : std::uint8_t { Fill, Image, Quad };
    // A row of a sprite is a list of runs; see-through pixels have none.
    // Solid runs (opaque, one colour) are filled, so a sprite keeps only the
    // pixels of its other runs, packed: a drawn row reads little memory.
    enum class RunKind : std::uint8_t { Solid, Copy, Soft };
    struct Run {
        std::uint16_t x0, x1;
        RunKind kind;
        std::uint32_t data;  // Solid: the colour; else the offset of x0's pixel in `px`
        bool opaque() const { return kind != RunKind::Soft; }
    };
    struct Sprite {
        int w = 0, h = 0;
        std::vector<std::uint32_t> px;       // tinted, premultiplied: Copy and Soft runs' pixels
        std::vector<Run> runs;
        std::vector<std::uint32_t> rowRuns;  // h + 1 offsets into runs
        Rect cores[2]{};                 // opaque rects, local pixels
        int coreCount = 0;
        Rect flats[2]{};                 // rects of one opaque colour, local pixels
        int flatCount = 0;
        std::uint32_t flatColor = 0;     // theirs, tinted and premultiplied
        std::uint64_t keyHash = 0;           // what it is made of, for the damage tiles
        std::uint64_t lastUsed = 0;
        std::size_t bytes() const { return px.size() * 4 + runs.size() * sizeof(Run) + rowRuns.size() * 4; }
    };
    struct Key {
        std::uint64_t source;
        float u0, v0, u1, v1;
        float borderU, borderV;  // nine-slice corners; 0 for a plain image
        int borderW, borderH;
        int w, h;                // with a shadow, the size of both together
        std::uint32_t rgb;
        int shadowDx = 0, shadowDy = 0;
        std::uint32_t shadowColor = 0;  // straight ARGB; 0: no shadow
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Affine {
        float ux, uy, u0, vx, vy, v0;  // texture point = (ux*x + uy*y + u0, vx*x + vy*y + v0)
    };
    struct QuadData {
        Point corners[4];
        Affine map;
        const PixelBuffer* source;
        std::uint64_t sourceId;
        Rect texels;  // the part of the source sampled, in whole pixels
    };
    struct Item {
        Kind kind;
        int clip;
        Rect rect;         // bounds in target pixels
        Rect crop;         // the part drawn
        std::uint32_t color;   // Fill, Quad without source: premultiplied colour; Quad with one: tint
        std::uint8_t alpha;    // Image, Quad: the tint's alpha
        Sprite* sprite;        // Image
        int quad;              // Quad: index into quads_
    };
    struct Clip {
        std::vector<Point> points;
        Rect bounds;
        std::vector<std::pair<int, int>> rows;  // pixel spans for bounds' rows, made when first needed
    };
    struct Occluder {
        Rect rect;
        std::size_t index;  // the item that paints it
    };

    void AddImage(const Key& key, Rect r, Rect crop, const Source& source, Color tint, int clip);
    Sprite* SpriteFor(const Key& key, const Source& source);
    Sprite* FindSprite(const Key& key, const Source& source);  // made if new
    // The whole picture at the sprite's size, into `out`.
    static void Resample(const Key& key, const PixelBuffer& source, std::vector<std::uint32_t>& out);
    static void Classify(Sprite& s, const std::vector<std::uint32_t>& picture);
    void Evict();
    // What one drawing thread works with: its band buffer and scratch.
    struct Lane {
        std::vector<std::uint32_t> band;
        std::vector<Rect> over;
        std::vector<int> breaks;
        std::vector<std::pair<int, int>> cover, free;
        std::vector<std::uint32_t> seen;  // per occluder: the last piece that tested it
        std::uint32_t stamp = 0;
    };
    // Calls row(y, x0, x1) for every pixel span of the item that no later
    // opaque piece covers.
    template <class RowFn>
    void Spans(Lane& lane, const Item& item, std::size_t index, Rect bounds, RowFn&& row);
    // Draws the part of an item inside `band` into `pixels`, which holds
    // the band's rows (`pitch` pixels apart) indexed by target x.
    void Draw(Lane& lane, const Item& item, std::size_t index, const Rect& band, std::uint32_t* pixels,
              int pitch);
    // Draws units taken from the shared count until none is left.
    void DrawUnits(Lane& lane);
    // Sums up the tiles and compares them with the last frame's: the rects to
    // draw, or false when the whole target must be drawn.
    bool FindDamage(const PixelView& target, std::uint32_t bars);
    // The damage inside the changed tiles, in cells, into drawn_; false
    // when it would take more than MAX_CELL_RECTS rects.
    bool FindCellDamage(int tilesX, int tilesY);
    // The cell sums of the tiles in changedTiles_, kept for each; with
    // `compare`, cellMasks_ marks the cells that changed since the last frame.
    void SumCells(int tilesX, int tilesY, bool compare);
    std::uint64_t ItemHash(const Item& item, const std::vector<std::uint64_t>& clipHashes) const;
    // The part of the view an item can change.
    Rect Reach(const Item& item) const;
    void Work(std::size_t lane, std::uint64_t seen);
    void StopWorkers();

    Rect area_{0, 0, 0, 0};
    Color background_{0, 0, 0, 255};
    std::vector<Item> items_;
    // The first item that is an opaque flat piece over all of the area, if
    // any: items after it are let go when another such piece comes (a
    // dialog's backdrop over the game's screen), as nothing can see them.
    std::ptrdiff_t rearCover_ = -1;
    std::vector<QuadData> quads_;
    std::vector<Clip> clips_;
    std::vector<Occluder> occluders_;
    // Occluders by 64-pixel tile of the view, so a piece tests only those near it.
    static constexpr int TILE = 64;
    int tilesX_ = 0, tilesY_ = 0;
    std::vector<std::vector<std::uint32_t>> tiles_;
    // Rows drawn at a time, and the pieces over each band of them.
    static constexpr int BAND = 64;
    std::vector<std::vector<std::uint32_t>> bandItems_;

    // The frame being drawn, for every thread.
    std::uint32_t* canvasPixels_ = nullptr;
    int canvasPitch_ = 0, canvasWidth_ = 0;
    bool canvasSwapped_ = false;  // an ABGR target
    Item backdrop_{};
    int bandCount_ = 0;
    // A unit of drawing: a damaged rect's part in one band.
    struct Unit {
        Rect rect;
        int band;
    };
    std::vector<Unit> units_;
    std::atomic<int> nextUnit_{0};

    // What the target held after the last frame: damage is found against it.
    struct LastFrame {
        bool valid = false;
        const void* pixels = nullptr;
        int w = 0, h = 0, pitch = 0;
        Channels channels = Channels::ARGB;
        Rect area{0, 0, 0, 0};
        std::uint32_t background = 0, bars = 0;
        std::vector<std::uint64_t> tiles;
    };
    LastFrame last_;
    std::vector<std::uint64_t> tileSums_;
    // A half-open range of cells (or tiles) across and up.
    struct CellRange {
        int x0, x1, y0, y1;
        bool Has(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    // The cells of side `cell` (counted from the view's corner) wholly inside
    // `r`; a cell cut short by the view's edge counts by what is left of it.
    static CellRange CellsInside(const Rect& r, const Rect& view, int cell, int cellsX, int cellsY);
    // A piece as the sums see it: where it reaches, what it is, and the
    // tiles and cells wholly inside its one-colour parts.
    struct SumPiece {
        Rect reach;
        std::uint64_t hash, restart;
        int flatCount;
        CellRange tilesInside[2], cellsInside[2];
    };
    std::vector<SumPiece> sumPieces_;
    // The cell sums of a tile as they were when its sum was `tileSum`, in
    // the `generation` of damage finding (a frame drawn whole begins a new one).
    static constexpr int CELLS_PER_TILE = (DAMAGE_TILE / DAMAGE_CELL) * (DAMAGE_TILE / DAMAGE_CELL);
    static_assert(DAMAGE_TILE % DAMAGE_CELL == 0 && CELLS_PER_TILE <= 16, "a tile's cells fit a 16-bit mask");
    struct TileCells {
        std::uint64_t tileSum = 0;
        std::uint32_t generation = 0;
        std::uint64_t sums[CELLS_PER_TILE];
    };
    std::vector<TileCells> tileCells_;
    std::uint32_t cellGeneration_ = 1;
    std::vector<std::uint32_t> changedTiles_;
    std::vector<std::int32_t> cellSlot_;  // per tile: its place among the changed ones, or -1
    std::vector<std::uint64_t> cellSums_;
    std::vector<std::uint16_t> cellMasks_;
    std::vector<Rect> damage_, drawn_;
    bool partial_ = true, drewWhole_ = true;

    // Drawing threads: lane 0 is the caller's, the others wait for frames.
    int threads_ = 1;
    std::vector<Lane> lanes_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::uint64_t generation_ = 0;
    int busy_ = 0;
    int activeLanes_ = 1;  // lanes drawing the current frame
    bool stop_ = false;
    std::unordered_map<Key, std::unique_ptr<Sprite>, KeyHash> sprites_;
    // The sprites of the last frame's images in their order: a frame mostly
    // asks for the same ones in the same order, found here without hashing.
    // Emptied whenever a sprite goes.
    struct Recent {
        Key key;
        Sprite* sprite;
    };
    std::vector<Recent> recent_;
    std::size_t nextRecent_ = 0;
    std::size_t cachedBytes_ = 0;
    std::uint64_t frame_ = 0;
    Rect view_{0, 0, 0, 0};  // area_ inside the target, set by Finish
    std::vector<std::uint32_t> picture_;  // scratch for new sprites
};

}  // namespace platform::raster
