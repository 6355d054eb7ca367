#include "engine/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Statics.h"

namespace engine {
namespace {
std::string g_override;
bool g_failBeforeRename = false;
const bool kReset = Statics::Register([] {
    g_override.clear();
    g_failBeforeRename = false;
});

std::string DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/dyeworks";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/dyeworks";
    return "./dyeworks-data";
}
}  // namespace

std::string DataFolder::Path() {
    std::string dir = g_override.empty() ? DefaultPath() : g_override;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Warning("Could not create the data folder " + dir + ": " + ec.message());
    return dir;
}

void DataFolder::SetOverride(std::string dir) { g_override = std::move(dir); }
void DataFolder::ClearOverride() { g_override.clear(); }
void DataFolder::SetFailBeforeRenameForTests(bool fail) { g_failBeforeRename = fail; }

bool DataFolder::WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open " + tmp);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("write " + tmp);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("fsync " + tmp);
    }
    ::close(fd);
    if (g_failBeforeRename) {
        errno = EIO;
        return fail("interrupted before renaming " + tmp);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return fail("rename " + tmp);
    }
    return true;
}

bool DataFolder::ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool DataFolder::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace engine
