#include "engine/platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {
int gFd = -1;
}

InstanceLock::Result InstanceLock::Acquire(const std::filesystem::path& folder, std::string* why) {
    if (gFd >= 0) return Result::Acquired;
    auto say = [&](std::string text) {
        if (why) *why = std::move(text);
    };
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto file = folder / kFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A read-only folder may still hold the lock file of an earlier run; a read-only
    // descriptor can be locked as well.
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        say("cannot open " + file.string() + ": " + std::strerror(errno));
        return Result::Unavailable;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            say("another process holds " + file.string());
            return Result::HeldByOther;
        }
        say("cannot lock " + file.string() + ": " + std::strerror(err));
        return Result::Unavailable;
    }
    gFd = fd;
    return Result::Acquired;
}

void InstanceLock::Release() {
    if (gFd < 0) return;
    ::close(gFd);  // closing the only descriptor drops the lock
    gFd = -1;
}

bool InstanceLock::Held() {
    return gFd >= 0;
}

}  // namespace eng
