#include "engine/log/Log.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace eng {
namespace {

// Lines wait in memory and reach standard error and the file in a few large writes: at a
// warning or error, when they are 100 ms old (a flusher thread), at exit, at a crash and
// before a fork.

using Clock = std::chrono::system_clock;

// A run of repeated lines longer than this is summed up and started afresh, so a file being
// watched shows a long run while it lasts.
constexpr auto kLongestRun = std::chrono::seconds(10);

struct Written {
    LogLevel level;
    std::string text;
    bool same(LogLevel l, std::string_view t) const { return level == l && text == t; }
};

// One output (standard error or the file): its filter, the text waiting to be written, and a
// run of repeated lines held back until it ends.
struct Sink {
    explicit Sink(LogLevel level) : level(level) {}
    LogLevel level;
    std::string buffer;
    std::vector<Written> recent;  // the last two lines written, oldest first
    std::vector<Written> cycle;   // the one or two lines that repeat; empty: no run
    std::size_t held = 0;         // lines of the run held back
    Clock::time_point runStart{}, lastTime{};

    // Each line of a text gets the time and level, so every line of the file can be read (and
    // searched) alone; a text's trailing line breaks are dropped.
    void append(LogLevel l, std::string_view text, Clock::time_point t) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
        const std::string prefix = isoTimeMs(t) + " [" + std::string(logLevelName(l)) + "] ";
        for (;;) {
            const auto nl = text.find('\n');
            buffer += prefix;
            buffer += text.substr(0, nl);
            buffer += '\n';
            if (nl == std::string_view::npos) break;
            text.remove_prefix(nl + 1);
        }
    }

    void remember(LogLevel l, std::string_view text) {
        if (recent.size() == 2) recent.erase(recent.begin());
        recent.push_back({l, std::string(text)});
    }

    void add(LogLevel l, std::string_view text, Clock::time_point t) {
        if (!cycle.empty()) {
            if (cycle[held % cycle.size()].same(l, text) && t - runStart < kLongestRun) {
                ++held;
                lastTime = t;
                return;
            }
            endRun();
        }
        const bool again = !recent.empty() && recent.back().same(l, text);
        const bool inTurn = recent.size() == 2 && recent.front().same(l, text);
        if (again || inTurn) {
            cycle = again ? std::vector<Written>{recent.back()} : recent;
            held = 1;
            runStart = lastTime = t;
            return;
        }
        append(l, text, t);
        remember(l, text);
    }

    // Writes what the run held back: its lines as they were when they came round only once,
    // else one line that says how often, then the lines of an unfinished last turn.
    void endRun() {
        if (cycle.empty()) return;
        const std::size_t turns = held / cycle.size(), rest = held % cycle.size();
        if (turns == 1) {
            for (const Written& w : cycle) append(w.level, w.text, lastTime);
        } else if (turns > 1 && cycle.size() == 1) {
            append(cycle[0].level, fmt::format("{} (repeated {} times)", cycle[0].text, turns), lastTime);
        } else if (turns > 1) {
            const LogLevel top = std::max(cycle[0].level, cycle[1].level);
            append(top, fmt::format("(the 2 lines above repeated {} times)", turns), lastTime);
        }
        for (std::size_t i = 0; i < rest; ++i) append(cycle[i].level, cycle[i].text, lastTime);
        cycle.clear();
        recent.clear();
        held = 0;
    }
};

struct LogState {
    std::mutex mutex;
    std::condition_variable wake;
    std::chrono::milliseconds flushEvery{100};
    Sink err{LogLevel::Info};
    Sink file{LogLevel::Debug};
    bool stderrEnabled = true;
    int fd = -1;
    std::filesystem::path filePath;
    std::uintmax_t fileSize = 0;
    std::uintmax_t fileLimit = std::uintmax_t{4} << 20;
    int keepFiles = 3;
    std::deque<LogLine> ring;
    // About a dozen levels of play: enough history for the driver and the tests, and memory that
    // stays flat over a long session.
    std::size_t capacity = 8000;
    std::uint64_t nextLine = 1;
    bool hooked = false;                    // exit and fork hooks installed
    bool flusherRunning = false;            // false again in a forked child: threads do not survive fork
    bool exiting = false;                   // after the exit flush, lines are written straight away
    std::atomic<std::thread::id> holder{};  // thread holding `mutex`, for the crash flush
};

LogState& state() {
    static LogState* s = new LogState();  // never destroyed: logging stays valid during exit
    return *s;
}

struct Locked {
    explicit Locked(LogState& s) : s(s), lock(s.mutex) { s.holder = std::this_thread::get_id(); }
    ~Locked() { s.holder = std::thread::id(); }
    LogState& s;
    std::lock_guard<std::mutex> lock;
};

std::size_t writeAll(int fd, std::string& buffer) {
    const char* p = buffer.data();
    std::size_t left = buffer.size(), done = 0;
    while (left > 0 && fd >= 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
        done += static_cast<std::size_t>(n);
    }
    buffer.clear();
    return done;
}

int openAppend(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

std::filesystem::path rotated(const std::filesystem::path& file, int n) {
    return std::filesystem::path(file.string() + "." + std::to_string(n));
}

// "<file>" becomes "<file>.1", "<file>.1" becomes "<file>.2", ...; the oldest beyond `keep` goes.
void rotateFiles(const std::filesystem::path& file, int keep) {
    std::error_code ec;
    if (keep <= 0) {
        std::filesystem::remove(file, ec);
        return;
    }
    std::filesystem::remove(rotated(file, keep), ec);
    for (int n = keep - 1; n >= 1; --n) std::filesystem::rename(rotated(file, n), rotated(file, n + 1), ec);
    std::filesystem::rename(file, rotated(file, 1), ec);
}

// Caller holds the mutex.
void rotateLocked(LogState& s) {
    ::close(s.fd);
    rotateFiles(s.filePath, s.keepFiles);
    s.fd = openAppend(s.filePath);
    s.fileSize = 0;
}

// Writes the file's waiting lines, starting a new file whenever the next line would take it
// past its limit (a line longer than the limit gets a file of its own). Caller holds the mutex.
void writeFileLocked(LogState& s) {
    std::string& buffer = s.file.buffer;
    if (s.fd < 0) {
        buffer.clear();
        return;
    }
    std::size_t from = 0;
    while (from < buffer.size() && s.fd >= 0) {
        const std::uintmax_t room = s.fileLimit > s.fileSize ? s.fileLimit - s.fileSize : 0;
        std::size_t end = buffer.size();
        if (end - from > room) {
            const std::size_t last = room == 0 ? std::string::npos : buffer.rfind('\n', from + room - 1);
            if (last != std::string::npos && last >= from) {
                end = last + 1;
            } else if (s.fileSize > 0) {
                rotateLocked(s);
                continue;
            } else {
                const std::size_t first = buffer.find('\n', from);
                end = first == std::string::npos ? buffer.size() : first + 1;
            }
        }
        std::string part = buffer.substr(from, end - from);
        s.fileSize += writeAll(s.fd, part);
        from = end;
        if (from < buffer.size()) rotateLocked(s);
    }
    buffer.clear();
}

// Caller holds the mutex.
void flushLocked(LogState& s) {
    writeAll(STDERR_FILENO, s.err.buffer);
    writeFileLocked(s);
}

// Ends the runs held back, then writes everything. Caller holds the mutex.
void flushAllLocked(LogState& s) {
    s.err.endRun();
    s.file.endRun();
    flushLocked(s);
}

void flushAtExit() {
    LogState& s = state();
    Locked l(s);
    flushAllLocked(s);
    s.exiting = true;
}

void flusher() {
    LogState& s = state();
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&] { return !s.err.buffer.empty() || !s.file.buffer.empty(); });
        // Let a burst of lines gather, then write them together.
        s.wake.wait_for(lock, s.flushEvery, [&] { return s.err.buffer.empty() && s.file.buffer.empty(); });
        s.holder = std::this_thread::get_id();
        flushLocked(s);
        s.holder = std::thread::id();
    }
}

void startFlusherLocked(LogState& s) {
    if (s.flusherRunning) return;
    if (!s.hooked) {
        s.hooked = true;
        std::atexit(&flushAtExit);
        // A child would otherwise write the parent's waiting lines a second time.
        pthread_atfork(
            [] {
                state().mutex.lock();
                flushLocked(state());
            },
            [] { state().mutex.unlock(); },
            [] {
                state().flusherRunning = false;
                state().mutex.unlock();
            });
    }
#if defined(ONEPATH_NO_THREADS)
    s.exiting = true;  // a build without threads writes every line at once
    return;
#endif
    s.flusherRunning = true;
    try {
        std::thread(flusher).detach();
    } catch (const std::system_error&) {
        s.exiting = true;  // no thread to flush later: write every line at once
    }
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

std::optional<LogLevel> parseLogLevel(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        if (lower == logLevelName(l)) return l;
    return std::nullopt;
}

std::string isoTimeMs(std::chrono::system_clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char out[40];
    const auto n = std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(out + n, sizeof out - n, ".%03dZ", static_cast<int>(((ms % 1000) + 1000) % 1000));
    return out;
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    Locked l(s);
    const auto now = Clock::now();
    LogLine line{s.nextLine++, level, std::string(text), now};
    const bool toStderr = s.stderrEnabled && level >= s.err.level;
    const bool toFile = s.fd >= 0 && level >= s.file.level;
    const bool wasEmpty = s.err.buffer.empty() && s.file.buffer.empty();
    if (toStderr) s.err.add(level, text, now);
    if (toFile) s.file.add(level, text, now);
    if (toStderr || toFile) {
        if (level >= LogLevel::Warning || s.exiting) {
            flushLocked(s);
        } else {
            startFlusherLocked(s);
            if (wasEmpty) s.wake.notify_one();
        }
    }
    s.ring.push_back(std::move(line));
    while (s.ring.size() > s.capacity) s.ring.pop_front();
}

void Log::flush() {
    LogState& s = state();
    Locked l(s);
    flushAllLocked(s);
}

void Log::flushForCrash() {
    LogState& s = state();
    // The crashing thread may hold the lock itself (a fault inside write); then its buffers
    // are written as they are. Another holder gets a moment to let go.
    const auto crashFlush = [&s] {
        s.err.endRun();
        s.file.endRun();
        flushLocked(s);
    };
    if (s.holder.load() == std::this_thread::get_id()) {
        crashFlush();
        return;
    }
    for (int i = 0; i < 50; ++i) {
        if (s.mutex.try_lock()) {
            crashFlush();
            s.mutex.unlock();
            return;
        }
        ::usleep(1000);
    }
    crashFlush();
}

std::vector<LogLine> Log::lastForCrash(std::size_t count) {
    LogState& s = state();
    const auto tail = [&s, count] {
        const std::size_t from = s.ring.size() > count ? s.ring.size() - count : 0;
        return std::vector<LogLine>(s.ring.begin() + static_cast<std::ptrdiff_t>(from), s.ring.end());
    };
    if (s.holder.load() == std::this_thread::get_id()) return {};  // the ring may be mid-change
    for (int i = 0; i < 50; ++i) {
        if (s.mutex.try_lock()) {
            auto lines = tail();
            s.mutex.unlock();
            return lines;
        }
        ::usleep(1000);
    }
    return {};
}

void Log::setFlushInterval(std::chrono::milliseconds interval) {
    Locked l(state());
    state().flushEvery = std::max(interval, std::chrono::milliseconds(1));
}

void Log::setStderrLevel(LogLevel level) {
    Locked l(state());
    state().err.endRun();
    state().err.level = level;
}

void Log::setFileLevel(LogLevel level) {
    Locked l(state());
    state().file.endRun();
    state().file.level = level;
}

void Log::setFileLimit(std::uintmax_t bytes, int keep) {
    Locked l(state());
    state().fileLimit = std::max<std::uintmax_t>(bytes, 1);
    state().keepFiles = std::max(keep, 0);
}

void Log::setStderrEnabled(bool enabled) {
    Locked l(state());
    state().err.endRun();
    flushLocked(state());
    state().stderrEnabled = enabled;
}

bool Log::openFile(const std::filesystem::path& file) {
    {
        LogState& s = state();
        Locked l(s);
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        if (s.fd >= 0) {
            flushAllLocked(s);
            ::close(s.fd);
        }
        s.file.recent.clear();
        const auto size = std::filesystem::file_size(file, ec);
        if (!ec && size >= s.fileLimit) rotateFiles(file, s.keepFiles);
        s.filePath = file;
        s.fd = openAppend(file);
        s.fileSize = 0;
        if (s.fd >= 0) {
            struct stat st {};
            if (::fstat(s.fd, &st) == 0) s.fileSize = static_cast<std::uintmax_t>(st.st_size);
            return true;
        }
    }
    error("log file cannot be opened: " + file.string());
    return false;
}

void Log::closeFile() {
    LogState& s = state();
    Locked l(s);
    flushAllLocked(s);
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
}

std::vector<LogLine> Log::since(std::uint64_t from) {
    Locked l(state());
    std::vector<LogLine> out;
    for (const LogLine& line : state().ring)
        if (line.n >= from) out.push_back(line);
    return out;
}

std::uint64_t Log::next() {
    Locked l(state());
    return state().nextLine;
}

void Log::setRingCapacity(std::size_t capacity) {
    Locked l(state());
    state().capacity = capacity == 0 ? 1 : capacity;
    while (state().ring.size() > state().capacity) state().ring.pop_front();
}

void Log::clearRing() {
    Locked l(state());
    state().ring.clear();
}

}  // namespace eng
