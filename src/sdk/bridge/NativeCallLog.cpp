/*
 * Keeps a bounded history of calls in one process-wide store behind a mutex. Recording numbers a
 * call and drops the oldest ones beyond the capacity, so kept numbers stay consecutive while the
 * first may be above 1.
 */
#include "sdk/bridge/NativeCallLog.h"

#include <deque>
#include <mutex>

namespace {
struct Store {
    std::mutex lock;
    std::deque<NativeCall> calls;
    std::uint64_t next = 1;
    std::size_t capacity = 20000;
};
Store& store() {
    static Store s;
    return s;
}
}  // namespace

void NativeCallLog::Record(std::string method, std::vector<std::string> args) {
    auto& s = store();
    std::lock_guard l(s.lock);
    s.calls.push_back({s.next++, std::move(method), std::move(args)});
    while (s.calls.size() > s.capacity) s.calls.pop_front();
}

std::vector<NativeCall> NativeCallLog::Since(std::uint64_t from) {
    auto& s = store();
    std::lock_guard l(s.lock);
    std::vector<NativeCall> out;
    for (const auto& c : s.calls)
        if (c.n >= from) out.push_back(c);
    return out;
}

// Passing this number to Since() later returns just the calls recorded from now on.
std::uint64_t NativeCallLog::Next() {
    auto& s = store();
    std::lock_guard l(s.lock);
    return s.next;
}

void NativeCallLog::SetCapacity(std::size_t capacity) {
    auto& s = store();
    std::lock_guard l(s.lock);
    // Zero becomes 1, so the newest call survives.
    s.capacity = capacity == 0 ? 1 : capacity;
    while (s.calls.size() > s.capacity) s.calls.pop_front();
}
