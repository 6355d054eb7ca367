/*
 * Answers questions about the device from one shared record, the environment and a small file. The
 * platform name starts from the build target; the setters replace it, the phone flag and the link
 * opener, and the registered reset restores the defaults. The device id is read from the data
 * folder, or made and written there if none is usable, then served from memory while the folder
 * stays the same.
 */
#include "engine/PlatformInfo.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Statics.h"

#ifndef DYEWORKS_VERSION
#define DYEWORKS_VERSION "0.0.0"
#endif

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {
namespace {

// The system the game was built for, as players know it.
const char* BuiltPlatformName() {
#if defined(__ANDROID__)
    // Must be tested before __linux__, which Android compilers define as well.
    return "Android";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return "iOS";
#elif defined(__APPLE__)
    return "macOS";
#elif defined(__linux__)
    return "Linux";
#elif defined(__FreeBSD__)
    return "FreeBSD";
#else
    return "Unknown";
#endif
}

// Accepts exactly 32 lower-case hex digits, the form NewDeviceId makes. A cut-off id, capitals or
// a trailing newline fail, and the caller then makes a new id.
bool IsDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// 128 random bits as 32 lower-case hex digits. The system's entropy, not the
// game's seeded stream: an id must not repeat between players who share a
// seed, nor shift the game's draws. Nothing of the machine goes into it.
std::string NewDeviceId() {
    unsigned char bytes[16] = {};
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    // If the device file is absent or the read falls short, all 16 bytes come from random_device
    // instead, keeping the low byte of each draw.
    if (!urandom.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        std::random_device device;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
    }
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first, so byte 0xA3 adds "a3".
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    return id;
}

struct Info {
    std::string platformName = BuiltPlatformName();
    bool isPhone = false;
    std::function<void(const std::string&)> opener;
    // The id this run handed out, for the folder it belongs to.
    std::string deviceId;
    std::string deviceIdPath;
};
Info g_info;
// This also forgets the cached id, so the next request goes back to the file.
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
    // In POSIX order of precedence; the first variable that is set and not empty decides, even if
    // its language is not in the table.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string code(v);
        if (code == "C" || code == "POSIX") return "English";
        // "fr_FR.UTF-8" is cut to "fr" and gives "French".
        auto it = names.find(code.substr(0, 2));
        return it == names.end() ? "Unknown" : it->second;
    }
    return "English";
}

std::string PlatformInfo::deviceUniqueIdentifier() {
    std::string path = DataFolder::Path() + "/device-id";
    // The id is cached per path: switching to another data folder misses here and loads that
    // folder's own id. Before the first call the stored path is empty, which never matches.
    if (g_info.deviceIdPath == path) return g_info.deviceId;
    std::string id;
    if (DataFolder::ReadFileLimited(path, id, 64) != DataFolder::ReadStatus::Ok || !IsDeviceId(id)) {
        id = NewDeviceId();
        // Unwritable folder: this run keeps its id and the next makes another.
        if (!DataFolder::WriteFileAtomically(path, id)) Log::Warning("The device id could not be kept in " + path);
    }
    g_info.deviceId = id;
    g_info.deviceIdPath = path;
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
