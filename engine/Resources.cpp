/*
 * Finds resources by path, first in the override folder and then in the embedded table, trying the
 * exact name before the name without its extension in both. The table is kept as a bare pointer,
 * so it must outlive its use here. The registered reset drops the folder but leaves the table set.
 */
#include "engine/Resources.h"

#include <filesystem>

#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Statics.h"

namespace engine {
namespace {
const EmbeddedFile* g_table = nullptr;
std::string g_folder;
const bool kReset = Statics::Register([] { g_folder.clear(); });

// A dot before the last slash belongs to a folder: "v1.2/list" stays whole, while "v1.2/list.json"
// becomes "v1.2/list".
std::string StripExtension(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

const EmbeddedFile* FindEmbedded(const std::string& path) {
    if (!g_table) return nullptr;
    for (const EmbeddedFile* f = g_table; f->path; ++f)
        if (path == f->path) return f;
    // A second pass, so an exact match late in the table still wins over an earlier entry that
    // matches only without its extension.
    for (const EmbeddedFile* f = g_table; f->path; ++f)
        if (path == StripExtension(f->path)) return f;
    return nullptr;
}

std::optional<std::string> FromFolder(const std::string& path) {
    if (g_folder.empty()) return std::nullopt;
    // Only plain relative paths below the folder.
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) return std::nullopt;
    namespace fs = std::filesystem;
    fs::path base = fs::path(g_folder) / path;
    std::string text;
    if (DataFolder::ReadFile(base.string(), text)) return text;
    std::error_code ec;
    fs::path dir = base.parent_path();
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception. Directory order is unspecified, so if list.json and list.txt both exist, either
    // may answer for "list".
    for (auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().stem() == base.filename() &&
            DataFolder::ReadFile(entry.path().string(), text))
            return text;
    }
    return std::nullopt;
}
}  // namespace

void Resources::SetEmbedded(const EmbeddedFile* table) { g_table = table; }
void Resources::SetOverrideFolder(std::string folder) { g_folder = std::move(folder); }

std::optional<std::string> Resources::Load(const std::string& path) {
    if (auto text = FromFolder(path)) return text;
    if (const EmbeddedFile* f = FindEmbedded(path))
        return std::string(reinterpret_cast<const char*>(f->data), f->size);
    Log::Error("Resource not found: " + path);
    return std::nullopt;
}

bool Resources::Exists(const std::string& path) { return FromFolder(path) || FindEmbedded(path); }

std::vector<std::string> Resources::List() {
    std::vector<std::string> out;
    if (g_table)
        for (const EmbeddedFile* f = g_table; f->path; ++f) out.push_back(f->path);
    return out;
}

std::optional<Json> Resources::LoadJson(const std::string& path, std::string& error) {
    if (!Exists(path)) {
        error = "it was not found";
        return std::nullopt;
    }
    std::optional<std::string> text = Load(path);
    // An override file can vanish after the check above, so the load can still fail. On success
    // the error text is left untouched.
    if (!text) {
        error = "it could not be read";
        return std::nullopt;
    }
    std::string parseError;
    std::optional<Json> json = Json::Parse(*text, &parseError);
    if (!json) error = "it is not JSON: " + parseError;
    return json;
}

}  // namespace engine
