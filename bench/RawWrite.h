#pragma once
// The floor of a save: the same bytes written, flushed and renamed into
// place, and the folder flushed, with nothing else around it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace benchsupport {

inline bool RawSave(const std::string& dir, const std::string& bytes) {
    const std::string tmp = dir + "/floor.tmp", path = dir + "/floor.gd";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    ok = ::fsync(dfd) == 0 && ok;
    ::close(dfd);
    return ok;
}

}  // namespace benchsupport
