/*
 * Numbers the durable writes of a run and can end the process at a chosen one; the count is raised
 * before the check, so N = 1 hits the first call.
 */
#include "engine/prefs/DurableWrites.h"

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "engine/log/Log.h"

namespace eng::durable {

namespace {

int gCount = 0;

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
    const int at = killAt();
    if (at < 0) return;
    Log::infof("durable write {}: {}", gCount, what);
    if (at == gCount) std::raise(SIGKILL);
}

int Count() {
    return gCount;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace eng::durable
