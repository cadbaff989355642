#include "engine/prefs/DurableWrites.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "engine/log/Log.h"
#include "engine/prefs/StoreFaults.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace eng::durable {

namespace {

int gCount = 0;

#if defined(__EMSCRIPTEN__)
// In the browser the data folder lives in memory and is copied to the page's IndexedDB by the
// page (platform/web/shell.js). A write announced here happens in the same turn of the page's
// loop, so the copy is asked for right after that turn: every payout reaches the browser's store.
bool gPersistQueued = false;

void persistSoon() {
    if (gPersistQueued) return;
    gPersistQueued = true;
    emscripten_async_call(
        [](void*) {
            gPersistQueued = false;
            EM_ASM({
                if (Module.onepathPersist) Module.onepathPersist();
            });
        },
        nullptr, 0);
}
#endif

// -1 when unset or not a number: no logging, no kill.
int killAt() {
    static const int at = [] {
        const char* v = std::getenv("ONEPATH_KILL_AT_WRITE");
        if (!v || !*v) return -1;
        char* end = nullptr;
        const long n = std::strtol(v, &end, 10);
        // Trailing text such as 12x counts as unset; the upper bound keeps the cast to int in
        // range.
        return (*end || n < 0 || n > 1'000'000'000) ? -1 : static_cast<int>(n);
    }();
    return at;
}

}  // namespace

void Point(std::string_view what) {
    ++gCount;
#if defined(__EMSCRIPTEN__)
    persistSoon();
#endif
    const int at = killAt();
    if (at < 0) return;
    Log::infof("durable write {}: {}", gCount, what);
    if (at == gCount) std::raise(SIGKILL);
}

int Count() {
    return gCount;
}

bool DataSync(int fd, const std::filesystem::path& file) {
    if (const int fault = storefaults::detail::beforeFileSync(file)) {
        errno = fault;
        return false;
    }
    if (::fdatasync(fd) != 0) return false;
    storefaults::detail::afterFileSync(file);
    return true;
}

bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (const int fault = storefaults::detail::beforeRename(from, to)) {
        errno = fault;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    storefaults::detail::afterRename(from, to);
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    if (storefaults::detail::beforeFolderSync(folder) != 0) return;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    const bool synced = ::fsync(dir) == 0;
    ::close(dir);
    if (synced) storefaults::detail::afterFolderSync(folder);
}

}  // namespace eng::durable
