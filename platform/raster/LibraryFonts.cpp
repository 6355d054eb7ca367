/*
 * Adapts the shared FontLibrary to the SceneFonts interface, or gives null in a build without
 * raster text. Find hands out the library's TextFont pointers as plain handles and the other
 * methods cast them back, so a handle is valid only until the library shuts down.
 */
#include "platform/raster/LibraryFonts.h"

#if DYEWORKS_HAVE_RASTER_TEXT
#include "platform/raster/FontLibrary.h"
#include "platform/raster/TextPixels.h"
#endif

namespace platform::raster {

#if DYEWORKS_HAVE_RASTER_TEXT
namespace {

class Library final : public SceneFonts {
public:
    bool Available() override { return FontLibrary::Get().Available(); }
    Font Find(int pixelSize, bool bold) override { return FontLibrary::Get().Font(pixelSize, bold); }
    Font Find(int pixelSize, bool bold, std::string_view text) override {
        return FontLibrary::Get().Font(pixelSize, bold, text);
    }
    // A null handle, which Find returns when no font is available, measures as zero and renders as
    // an empty buffer.
    int Ascent(Font font) override { return font ? Of(font).Ascent() : 0; }
    int LineSkip(Font font) override { return font ? Of(font).LineSkip() : 0; }
    Extent Size(Font font, std::string_view text) override {
        if (!font) return {};
        const TextExtent e = Of(font).Size(text);
        return {e.w, e.h};
    }
    PixelBuffer Render(Font font, std::string_view text) override {
        return font ? ToWhitePixels(Of(font).Render(text)) : PixelBuffer{};
    }

private:
    // The cast is unchecked: only non-null handles from Find may come here.
    static const TextFont& Of(Font font) { return *static_cast<const TextFont*>(font); }
};

}  // namespace

SceneFonts* LibraryFonts() {
    static Library fonts;
    return &fonts;
}
#else
SceneFonts* LibraryFonts() { return nullptr; }
#endif

}  // namespace platform::raster
