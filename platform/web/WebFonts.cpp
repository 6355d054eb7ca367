/*
 * Passes font lookups to the one FontLibrary the program shares, so a WebFonts object holds no
 * data of its own. Find gives out a TextFont as a plain handle, and the measuring and drawing
 * calls turn it back; a null handle measures zero and renders an empty buffer.
 */
#include "platform/web/WebFonts.h"

#include "platform/raster/FontLibrary.h"
#include "platform/raster/TextPixels.h"

namespace platform {
namespace {
using raster::FontLibrary;
using raster::TextFont;

// The cast checks nothing: the handle must come from Find, and each caller tests it for null
// first.
const TextFont& Of(raster::SceneFonts::Font font) { return *static_cast<const TextFont*>(font); }
}  // namespace

WebFonts::WebFonts(const std::string& folder) { FontLibrary::Get().SetFontFolder(folder); }

bool WebFonts::Available() { return FontLibrary::Get().Available(); }

WebFonts::Font WebFonts::Find(int pixelSize, bool bold) { return FontLibrary::Get().Font(pixelSize, bold); }

WebFonts::Font WebFonts::Find(int pixelSize, bool bold, std::string_view text) {
    return FontLibrary::Get().Font(pixelSize, bold, text);
}

int WebFonts::Ascent(Font font) { return font ? Of(font).Ascent() : 0; }
int WebFonts::LineSkip(Font font) { return font ? Of(font).LineSkip() : 0; }

WebFonts::Extent WebFonts::Size(Font font, std::string_view text) {
    if (!font) return {};
    const raster::TextExtent e = Of(font).Size(text);
    return {e.w, e.h};
}

// White is the same word in either channel order, so the canvas's order
// needs no pass of its own.
raster::PixelBuffer WebFonts::Render(Font font, std::string_view text) {
    if (!font) return {};
    return raster::ToWhitePixels(Of(font).Render(text), raster::Channels::ABGR);
}

}  // namespace platform
