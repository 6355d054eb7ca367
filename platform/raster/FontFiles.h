#pragma once
// Where our font files are: asked of fontconfig on a desktop, taken from a
// folder of known names in the browser (and wherever the system has no
// fontconfig). Only paths are found here; FontFace reads and checks them.
#include <string>

namespace platform::raster {

// The packages that provide the fonts, named in the messages.
inline constexpr const char* DISPLAY_FONT_PACKAGE = "fonts-quicksand";
inline constexpr const char* FONT_PACKAGE = "fonts-dejavu-core";

// The file names in a font folder, as the packages install them. Medium
// rather than Regular: Quicksand's regular strokes are thin for small captions.
inline constexpr const char* DISPLAY_REGULAR_FILE = "Quicksand-Medium.ttf";
inline constexpr const char* DISPLAY_BOLD_FILE = "Quicksand-Bold.ttf";
inline constexpr const char* FALLBACK_REGULAR_FILE = "DejaVuSans.ttf";
inline constexpr const char* FALLBACK_BOLD_FILE = "DejaVuSans-Bold.ttf";

struct FontPair {
    std::string regular, bold;  // empty where not found
};

struct FontFileSet {
    FontPair display, fallback;
};

// The system's files for each face: fontconfig's answer where the build has
// it, else the packages' own folders.
FontFileSet SystemFontFiles();
// The files in `folder` by the names above; a name that is not there stays empty.
FontFileSet FolderFontFiles(const std::string& folder);

}  // namespace platform::raster
