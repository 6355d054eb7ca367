#include "engine/DataFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/DataFolderWriter.h"
#include "engine/Log.h"
#include "engine/Statics.h"

namespace engine {
namespace {
std::string g_override;
// Read by the writer thread too.
std::atomic<bool> g_failBeforeRename{false};
// The folder lock: the open lock file and the folder it guards.
int g_lockFd = -1;
std::string g_lockedDir;
std::atomic<unsigned long> g_tempCounter{0};
std::function<void(const std::string&)> g_writeListener;

void NotifyWritten(const std::string& path) {
    if (g_writeListener) g_writeListener(path);
}

void ReleaseLock() {
    if (g_lockFd >= 0) ::close(g_lockFd);
    g_lockFd = -1;
    g_lockedDir.clear();
}

const bool kReset = Statics::Register([] {
    g_override.clear();
    g_failBeforeRename = false;
    g_writeListener = nullptr;
    ReleaseLock();
});

// Nothing the game reads whole comes near this; it only keeps a hostile
// file from being pulled into memory by callers without a limit of their own.
constexpr std::size_t kReadFileLimit = 16u << 20;

constexpr const char* kLockName = ".lock";
constexpr const char* kTempMark = ".tmp-";

std::string DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/dyeworks";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/dyeworks";
    return "./dyeworks-data";
}

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string ParentOf(const std::string& path) {
    std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

// A rename is only durable once the folder that holds the name is flushed.
bool SyncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// True for "<name>.tmp-<pid>-<n>", the temporary names WriteFileAtomically makes.
bool IsTempName(const std::string& name, long* pid) {
    std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos || mark == 0) return false;
    const char* p = name.c_str() + mark + std::strlen(kTempMark);
    char* end = nullptr;
    errno = 0;
    long owner = std::strtol(p, &end, 10);
    if (end == p || *end != '-' || errno != 0) return false;
    const char* q = end + 1;
    std::strtoul(q, &end, 10);
    if (end == q || *end != '\0') return false;
    *pid = owner;
    return true;
}

// With the lock held nobody else writes here, so a temporary file of
// another process was left by a writer that died before its rename.
void RemoveStaleTemps(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const long self = static_cast<long>(::getpid());
    while (dirent* entry = ::readdir(d)) {
        long pid = 0;
        if (!IsTempName(entry->d_name, &pid) || pid == self) continue;
        std::string path = dir + "/" + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(d);
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc {};
    ::gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

// Renames without replacing anything already at `to`.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // The file system cannot refuse a replacement itself; a hard link can.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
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
void DataFolder::SetWriteListener(std::function<void(const std::string& path)> listener) {
    g_writeListener = std::move(listener);
}

bool DataFolder::WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error,
                                     std::string* warning) {
    // Unique per process and per write, and created exclusively, so two
    // writers never share (and truncate) one temporary file.
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = path + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(++g_tempCounter);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    auto fail = [&](const std::string& what) {
        if (error) *error = ErrnoText(what);
        int saved = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        errno = saved;
        return false;
    };
    if (fd < 0) {
        if (error) *error = ErrnoText("open " + tmp);
        return false;
    }
    if (!WriteAll(fd, bytes)) return fail("write " + tmp);
    if (::fsync(fd) != 0) return fail("fsync " + tmp);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("close " + tmp);
    if (g_failBeforeRename) {
        errno = EIO;
        return fail("interrupted before renaming " + tmp);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename " + tmp);
    // The new content is in place; only its durability across a power cut is in doubt.
    if (!SyncFolder(ParentOf(path))) {
        std::string text = ErrnoText("Could not flush the folder of " + path);
        if (warning)
            *warning = std::move(text);
        else
            Log::Warning(text);
    }
    NotifyWritten(path);
    return true;
}

DataFolder::ReadStatus DataFolder::ReadFileLimited(const std::string& path, std::string& out, std::size_t maxBytes,
                                                   std::string* error) {
    DataFolderWriter::WaitFor(path);
    out.clear();
    auto report = [&](ReadStatus status, const std::string& what) {
        if (error) *error = what;
        return status;
    };
    // Non-blocking, so opening a FIFO with no writer cannot hang the game.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return report(ReadStatus::Missing, ErrnoText(path));
        return report(ReadStatus::Unreadable, ErrnoText(path));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return report(ReadStatus::Unreadable, ErrnoText(path));
    if (!S_ISREG(st.st_mode)) return report(ReadStatus::NotRegular, path + ": not a regular file");
    auto tooLarge = [&] {
        out.clear();
        return report(ReadStatus::TooLarge, path + ": larger than " + std::to_string(maxBytes) + " bytes");
    };
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    // The file may grow between the fstat and the reads: read one byte past
    // the limit at most, which is enough to know it is too large.
    const std::size_t cap = maxBytes + 1 == 0 ? maxBytes : maxBytes + 1;
    while (out.size() < cap) {
        std::size_t want = std::min(sizeof buf, cap - out.size());
        ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.clear();
            return report(ReadStatus::Unreadable, ErrnoText(path));
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    if (out.size() > maxBytes) return tooLarge();
    return ReadStatus::Ok;
}

bool DataFolder::ReadFile(const std::string& path, std::string& out) {
    return ReadFileLimited(path, out, kReadFileLimit) == ReadStatus::Ok;
}

std::string DataFolder::MoveAside(const std::string& path, const std::string& tag) {
    DataFolderWriter::WaitFor(path);
    const std::string base = path + "." + tag + "-" + UtcStamp();
    for (int n = 0; n < 1000; ++n) {
        std::string target = n == 0 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(path, target)) {
            if (!SyncFolder(ParentOf(path))) Log::Warning(ErrnoText("Could not flush the folder of " + path));
            NotifyWritten(path);
            return target;
        }
        if (errno != EEXIST) break;
    }
    Log::Warning(ErrnoText("Could not move " + path + " aside"));
    return "";
}

bool DataFolder::Lock(std::string* error) {
    const std::string dir = Path();
    if (g_lockFd >= 0 && g_lockedDir == dir) return true;
    ReleaseLock();
    const std::string lockPath = dir + "/" + kLockName;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = ErrnoText("Could not open the lock file " + lockPath);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int saved = errno;
        ::close(fd);
        if (error) {
            if (saved == EWOULDBLOCK)
                *error = "The data folder " + dir + " is in use by another instance of the game";
            else
                *error = "Could not lock the data folder " + dir + ": " + std::strerror(saved);
        }
        return false;
    }
    // The holder's pid in the file is only a clue for a person looking at the folder.
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::write(fd, pid.data(), pid.size());
    g_lockFd = fd;
    g_lockedDir = dir;
    RemoveStaleTemps(dir);
    return true;
}

bool DataFolder::Exists(const std::string& path) {
    DataFolderWriter::WaitFor(path);
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace engine
