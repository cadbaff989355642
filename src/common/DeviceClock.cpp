/*
 * Reads wall-clock milliseconds from a replaceable source, falling back to the system clock; one
 * mutex guards the source.
 */
#include "common/DeviceClock.h"

#include <chrono>
#include <mutex>

namespace {
std::mutex& sourceLock() {
    static std::mutex m;
    return m;
}
std::function<std::int64_t()>& source() {
    static std::function<std::int64_t()> s;
    return s;
}
}  // namespace

std::int64_t DeviceClock::NowMs() {
    std::function<std::int64_t()> s;
    {
        // Only the copy is made under the lock, so a source that itself calls SetSource cannot
        // deadlock.
        std::lock_guard lock(sourceLock());
        s = source();
    }
    if (s) return s();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void DeviceClock::SetSource(std::function<std::int64_t()> s) {
    std::lock_guard lock(sourceLock());
    source() = std::move(s);
}
