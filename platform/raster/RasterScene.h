#pragma once
// The world drawn by our own rasteriser into pixels of anyone's: a window's
// surface, a browser canvas's buffer, a screenshot. The scene walk hands its
// pieces to a RasterBackEnd, which records them for SoftwareRaster.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/raster/SceneWalk.h"
#include "platform/raster/SoftwareRaster.h"

namespace platform::raster {

class RasterBackEnd final : public SceneBackEnd {
public:
    RasterBackEnd();

    SoftwareRaster& raster() { return raster_; }
    const SoftwareRaster& raster() const { return raster_; }

    void Begin(Rect area, Color background) override;
    bool TakesWholeImages() const override { return true; }
    void WholeImage(const ImagePiece& piece) override;
    void Piece(Polygon& poly, const Picture& picture) override;
    void PushClip(const Polygon& shape) override;
    void PopClip() override;
    const Picture& Atlas() const override { return atlasPicture_; }
    int AtlasHeight() const override { return atlas_.h(); }
    bool MakeTextPicture(PixelBuffer white, TextPicture& out) override;
    void FreeTextPicture(TextPicture& picture) override;

private:
    SoftwareRaster raster_;
    PixelBuffer atlas_;  // premultiplied
    Picture atlasPicture_;
    std::uint64_t nextId_ = 1;
    // Text pictures, premultiplied, by their ids.
    std::unordered_map<std::uint64_t, std::unique_ptr<PixelBuffer>> texts_;
    std::vector<int> clipIds_;
    std::vector<Point> points_;
};

// The walk and the rasteriser together, for pixels the caller owns.
class RasterScene {
public:
    // Without fonts, texts are not drawn.
    explicit RasterScene(SceneFonts* fonts);

    // Collects what the world draws into `area` of the target (see SceneWalk::Build).
    void Build(Rect area) { walk_.Build(area, background); }
    std::uint64_t signature() const { return walk_.signature(); }
    // Draws what Build collected into `target`: only what changed since the
    // last frame drawn there, unless it is new or Invalidate was called.
    void Render(const PixelView& target) { back_.raster().Finish(target); }
    void Draw(Rect area, const PixelView& target) {
        Build(area);
        Render(target);
    }
    // What the last Render changed, in target pixels.
    const std::vector<Rect>& damage() const { return back_.raster().damage(); }
    void Invalidate() { back_.raster().Invalidate(); }

    SoftwareRaster& raster() { return back_.raster(); }
    const SoftwareRaster& raster() const { return back_.raster(); }

    // Drawn behind everything inside the game area.
    Color background{24, 24, 28, 255};

private:
    RasterBackEnd back_;
    SceneWalk walk_;
};

}  // namespace platform::raster
