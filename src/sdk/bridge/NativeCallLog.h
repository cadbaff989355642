#pragma once
// Every call the game makes into a simulating proxy, with its arguments as texts, in order; the
// automation driver's `native` command reads it. Safe from any thread.

#include <cstdint>
#include <string>
#include <vector>

struct NativeCall {
    std::uint64_t n = 0;  // 1-based, counted since start-up
    std::string method;
    std::vector<std::string> args;
};

class NativeCallLog {
public:
    static void Record(std::string method, std::vector<std::string> args);
    // The calls with n >= `from` (1 or 0: all kept calls).
    static std::vector<NativeCall> Since(std::uint64_t from);
    static std::uint64_t Next();
    // Keeps at most this many of the newest calls (default 20000).
    static void SetCapacity(std::size_t capacity);
};
