#include "engine/PlatformInfo.h"

#include <cstdlib>
#include <map>

#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Statics.h"

#ifndef DYEWORKS_VERSION
#define DYEWORKS_VERSION "0.0.0"
#endif

namespace engine {
namespace {
struct Info {
    std::string platformName = "Linux";
    bool isPhone = false;
    std::function<void(const std::string&)> opener;
};
Info g_info;
const bool kReset = Statics::Register([] { g_info = Info{}; });
}  // namespace

std::string PlatformInfo::version() { return DYEWORKS_VERSION; }
std::string PlatformInfo::platformName() { return g_info.platformName; }
bool PlatformInfo::isPhone() { return g_info.isPhone; }

std::string PlatformInfo::systemLanguage() {
    static const std::map<std::string, std::string> names = {
        {"en", "English"}, {"fr", "French"},  {"de", "German"},     {"es", "Spanish"},
        {"it", "Italian"}, {"pt", "Portuguese"}, {"nl", "Dutch"},   {"ru", "Russian"},
        {"pl", "Polish"},  {"ja", "Japanese"}, {"zh", "Chinese"},   {"ko", "Korean"},
        {"tr", "Turkish"}, {"sv", "Swedish"},  {"da", "Danish"},    {"fi", "Finnish"},
        {"no", "Norwegian"}, {"nb", "Norwegian"}, {"cs", "Czech"},  {"el", "Greek"},
        {"hu", "Hungarian"}, {"ro", "Romanian"}, {"uk", "Ukrainian"}, {"ar", "Arabic"},
    };
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string code(v);
        if (code == "C" || code == "POSIX") return "English";
        auto it = names.find(code.substr(0, 2));
        return it == names.end() ? "Unknown" : it->second;
    }
    return "English";
}

std::string PlatformInfo::deviceUniqueIdentifier() {
    std::string path = DataFolder::Path() + "/device-id";
    std::string id;
    if (DataFolder::ReadFileLimited(path, id, 64) == DataFolder::ReadStatus::Ok && id.size() == 32) return id;
    static const char* hex = "0123456789abcdef";
    id.clear();
    // Not the game's seeded stream: an id must not depend on the game's seed
    // or shift the game's draws.
    std::uint64_t x = static_cast<std::uint64_t>(std::rand()) ^ reinterpret_cast<std::uintptr_t>(&path);
    for (int i = 0; i < 32; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        id += hex[(x >> 59) & 15];
    }
    DataFolder::WriteFileAtomically(path, id);
    return id;
}

void PlatformInfo::OpenURL(const std::string& url) {
    if (g_info.opener) {
        g_info.opener(url);
    } else {
        Log::Info("Open URL: " + url);
    }
}

void PlatformInfo::SetPlatformName(std::string name) { g_info.platformName = std::move(name); }
void PlatformInfo::SetIsPhone(bool phone) { g_info.isPhone = phone; }
void PlatformInfo::SetUrlOpener(std::function<void(const std::string&)> opener) {
    g_info.opener = std::move(opener);
}

}  // namespace engine
