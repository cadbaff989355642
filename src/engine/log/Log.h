#pragma once
// The engine's log: levels, three sinks (standard error and a file in the data folder, each with
// a level filter, and an in-memory ring read by tests and the automation driver). Texts are
// kept exactly as given; the game's lines are UTF-8. Safe to call from any thread.
// Standard error and the file get "<UTC time, ms> [level] text" lines, buffered: they arrive
// within 100 ms, at once for warnings and errors, and at exit. A line repeated back to back, or
// a pair of lines repeated in turn (a per-frame poll, a vibration every frame), is written
// once and then summed up as "(repeated N times)" when the run ends. The file rotates: past its
// size limit it becomes "<file>.1" (the older ones move up to ".3") and a fresh file starts.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

std::string_view logLevelName(LogLevel level);

// "debug", "info", "warning" or "error" (any case); nothing for other names.
std::optional<LogLevel> parseLogLevel(std::string_view name);

struct LogLine {
    std::uint64_t n = 0;  // 1-based line number, counted since start-up
    LogLevel level = LogLevel::Info;
    std::string text;
    std::chrono::system_clock::time_point time{};
};

// "2027-01-03T18:54:05.123Z": the time every written line starts with.
std::string isoTimeMs(std::chrono::system_clock::time_point t);

class Log {
public:
    static void write(LogLevel level, std::string_view text);
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    template <class... A>
    static void debugf(fmt::format_string<A...> f, A&&... a) {
        debug(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void infof(fmt::format_string<A...> f, A&&... a) {
        info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void warningf(fmt::format_string<A...> f, A&&... a) {
        warning(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void errorf(fmt::format_string<A...> f, A&&... a) {
        error(fmt::format(f, std::forward<A>(a)...));
    }

    // Standard error sink: lines below `level` are not printed there (the ring keeps them).
    static void setStderrLevel(LogLevel level);
    // File sink: lines below `level` are not written there (debug unless changed).
    static void setFileLevel(LogLevel level);
    static void setStderrEnabled(bool enabled);

    // File sink: appends to `file` (created with its folder). Returns false, with an error line
    // on the other sinks, when the file cannot be opened.
    static bool openFile(const std::filesystem::path& file);
    // Flushes what waits first.
    static void closeFile();
    // The size past which the file rotates (4 MiB unless changed), and how many rotated files
    // are kept beside it (3).
    static void setFileLimit(std::uintmax_t bytes, int keep = 3);

    // Writes the waiting lines to standard error and the file now.
    static void flush();
    // The same from a dying process (the crash reporter): does not wait long for a lock that
    // the crashing thread may hold.
    static void flushForCrash();
    // The ring's newest `count` lines, for a crash report: like flushForCrash, it does not wait
    // long for the lock.
    static std::vector<LogLine> lastForCrash(std::size_t count);
    // How long a line may wait in memory (100 ms unless changed).
    static void setFlushInterval(std::chrono::milliseconds interval);

    // Ring sink: the newest lines (capacity lines at most), oldest first, with n >= `from`.
    static std::vector<LogLine> since(std::uint64_t from);
    // Number the next line will get.
    static std::uint64_t next();
    static void setRingCapacity(std::size_t capacity);
    static void clearRing();
};

}  // namespace eng
