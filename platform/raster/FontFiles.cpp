#include "platform/raster/FontFiles.h"

#include <filesystem>
#include <string_view>

#if DYEWORKS_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace platform::raster {
namespace {

std::string InFolder(const std::string& folder, const char* name) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    return std::filesystem::is_regular_file(path, error) ? path.string() : std::string();
}

#if DYEWORKS_HAVE_FONTCONFIG
// The file fontconfig picks for a pattern, if its family is `family`:
// fontconfig always answers with something, and a stand-in for a missing
// display font would be drawn as if it were one.
std::string Match(const char* pattern, std::string_view family) {
    std::string path;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return path;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    if (FcPattern* found = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* file = nullptr;
        FcChar8* name = nullptr;
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file &&
            FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch && name &&
            std::string_view(reinterpret_cast<const char*>(name)).starts_with(family))
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return path;
}
#endif

}  // namespace

FontFileSet SystemFontFiles() {
#if DYEWORKS_HAVE_FONTCONFIG
    // Started once and finished at exit, so that what fontconfig holds is
    // handed back (the sanitizer build counts it as leaked otherwise).
    static const struct Fontconfig {
        bool ready = FcInit();
        ~Fontconfig() {
            if (ready) FcFini();
        }
    } fontconfig;
    if (fontconfig.ready)
        return {{Match("Quicksand Medium", "Quicksand"), Match("Quicksand:style=Bold", "Quicksand")},
                {Match("DejaVu Sans:style=Book", "DejaVu Sans"), Match("DejaVu Sans:style=Bold", "DejaVu Sans")}};
#endif
    const FontFileSet display = FolderFontFiles("/usr/share/fonts/truetype/quicksand");
    const FontFileSet fallback = FolderFontFiles("/usr/share/fonts/truetype/dejavu");
    return {display.display, fallback.fallback};
}

FontFileSet FolderFontFiles(const std::string& folder) {
    return {{InFolder(folder, DISPLAY_REGULAR_FILE), InFolder(folder, DISPLAY_BOLD_FILE)},
            {InFolder(folder, FALLBACK_REGULAR_FILE), InFolder(folder, FALLBACK_BOLD_FILE)}};
}

}  // namespace platform::raster
