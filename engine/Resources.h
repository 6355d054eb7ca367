#pragma once
// Text resources shipped with the game. They are embedded in the binary at
// build time; a folder set with SetOverrideFolder is looked at first, so a
// resource can be changed without a rebuild. Paths are relative to
// resources/, with or without the file extension ("Colors/ColorsList").
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace engine {

struct EmbeddedFile {
    const char* path;
    const unsigned char* data;
    std::size_t size;
};

class Resources {
public:
    // The table ends with an entry whose path is null.
    static void SetEmbedded(const EmbeddedFile* table);
    static void SetOverrideFolder(std::string folder);

    // The resource's text, or nothing with an error naming the path.
    static std::optional<std::string> Load(const std::string& path);
    static bool Exists(const std::string& path);
    // The resource read as JSON, or nothing with the reason in `error`: "it
    // was not found", "it could not be read" or "it is not JSON: ...". Asks
    // first, so a missing resource is that reason alone, not a logged error.
    static std::optional<Json> LoadJson(const std::string& path, std::string& error);
    static std::vector<std::string> List();
};

}  // namespace engine
