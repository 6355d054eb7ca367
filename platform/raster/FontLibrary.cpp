/*
 * Finds usable font files once, then serves fonts from two caches: opened faces by path, and
 * scaled fonts by fallback flag, size and weight. Both Font calls go through Available, which runs
 * Load on first use and remembers the result until Shutdown. The two setters call Shutdown as
 * well, so a font pointer obtained before any of these calls dangles afterwards.
 */
#include "platform/raster/FontLibrary.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Log.h"

namespace platform::raster {

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

void FontLibrary::SetFontOverride(std::string path) {
    Shutdown();
    override_ = std::move(path);
}

void FontLibrary::SetFontFolder(std::string folder) {
    Shutdown();
    folder_ = std::move(folder);
}

bool FontLibrary::Available() {
    if (!loaded_) {
        // Set before loading, so a failed search is remembered too and its error is not logged
        // again on each call.
        loaded_ = true;
        available_ = Load();
    }
    return available_;
}

std::shared_ptr<const FontFace> FontLibrary::Face(const std::string& path, std::string* why) {
    if (path.empty()) return nullptr;
    auto it = faces_.find(path);
    // A face that failed to open is kept as null, so the file is not tried again before Shutdown;
    // why is filled in only on the first try.
    if (it == faces_.end()) it = faces_.emplace(path, FontFace::Open(path, why)).first;
    return it->second;
}

bool FontLibrary::Load() {
    std::string wanted = override_;
    // The override wins over the environment, and an empty variable counts as unset.
    if (wanted.empty())
        if (const char* env = std::getenv("DYEWORKS_FONT")) wanted = env;
    if (!wanted.empty()) {
        std::string why;
        if (Face(wanted, &why)) {
            // The display pair stays empty, which sends every text to this one file.
            files_.fallback = {wanted, wanted};
            return true;
        }
        engine::Log::Warning("The font '" + wanted + "' can't be opened (" + why + "); looking for a system font");
    }
    files_ = folder_.empty() ? SystemFontFiles() : FolderFontFiles(folder_);
    const auto usable = [&](const std::string& path) {
        std::string why;
        if (path.empty()) return false;
        if (Face(path, &why)) return true;
        engine::Log::Warning("The font '" + path + "' can't be used: " + why);
        return false;
    };
    if (!usable(files_.display.regular)) {
        engine::Log::Info(std::string("The display font is missing (Debian package ") + DISPLAY_FONT_PACKAGE +
                          "); texts use the fallback font");
        // Clears the bold path too, since an empty regular path is what marks the display font as
        // missing.
        files_.display = {};
    } else if (!usable(files_.display.bold)) {
        // Equal paths tell Open to embolden the regular face.
        files_.display.bold = files_.display.regular;
    }
    // The display pair has been checked by now, so it is either usable or empty; empty means there
    // is no font at all.
    if (!usable(files_.fallback.regular)) files_.fallback = files_.display;
    if (files_.fallback.regular.empty()) {
        engine::Log::Error(std::string("No usable font found: install the Debian package ") + FONT_PACKAGE +
                           " (or set DYEWORKS_FONT to a .ttf file)");
        return false;
    }
    if (!usable(files_.fallback.bold)) files_.fallback.bold = files_.fallback.regular;
    return true;
}

const TextFont* FontLibrary::Open(const FontPair& pair, bool fallback, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    // The size is clamped before it becomes part of the key, so all sizes beyond a limit share one
    // font.
    auto& slot = fonts_[std::make_tuple(fallback, pixelSize, bold)];
    if (!slot) {
        auto face = Face(bold ? pair.bold : pair.regular);
        if (!face) return nullptr;
        // Without a bold face of its own, embolden the regular one.
        slot = std::make_unique<TextFont>(std::move(face), pixelSize, bold && pair.bold == pair.regular);
    }
    return slot.get();
}

const TextFont* FontLibrary::Font(int pixelSize, bool bold) {
    if (!Available()) return nullptr;
    if (files_.display.regular.empty()) return Open(files_.fallback, true, pixelSize, bold);
    return Open(files_.display, false, pixelSize, bold);
}

const TextFont* FontLibrary::Font(int pixelSize, bool bold, std::string_view text) {
    const TextFont* display = Font(pixelSize, bold);
    // One missing glyph moves the whole text to the fallback, so a text never mixes two faces.
    if (!display || files_.display.regular.empty() || display->HasGlyphs(text)) return display;
    return Open(files_.fallback, true, pixelSize, bold);
}

// The override and the folder are kept, so the next search uses them again.
void FontLibrary::Shutdown() {
    fonts_.clear();
    faces_.clear();
    loaded_ = available_ = false;
    files_ = {};
}

}  // namespace platform::raster
