// Preloaded into the game by bench_syncs: counts every fsync and fdatasync the process makes
// into a shared file ($ONEPATH_SYNC_COUNTS: fsync at offset 0, fdatasync at 8), then makes the
// call itself. Nothing else changes.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<long>* counters() {
    static std::atomic<long>* shared = []() -> std::atomic<long>* {
        const char* path = std::getenv("ONEPATH_SYNC_COUNTS");
        if (!path) return nullptr;
        const int fd = ::open(path, O_RDWR | O_CLOEXEC);
        if (fd < 0) return nullptr;
        void* p = ::mmap(nullptr, 2 * sizeof(long), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        return p == MAP_FAILED ? nullptr : static_cast<std::atomic<long>*>(p);
    }();
    return shared;
}

void count(int which) {
    if (std::atomic<long>* c = counters()) c[which].fetch_add(1);
}

}  // namespace

extern "C" int fsync(int fd) {
    count(0);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    count(1);
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}
