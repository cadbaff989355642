#include "engine/log/Log.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace eng {
namespace {

// Lines wait in memory and reach standard error and the file in a few large writes: at a
// warning or error, when they are 100 ms old (a flusher thread), at exit, at a crash and
// before a fork.

struct LogState {
    std::mutex mutex;
    std::condition_variable wake;
    std::chrono::milliseconds flushEvery{100};
    LogLevel stderrLevel = LogLevel::Info;
    bool stderrEnabled = true;
    int fd = -1;
    std::string fileBuffer, stderrBuffer;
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

void writeAll(int fd, std::string& buffer) {
    const char* p = buffer.data();
    std::size_t left = buffer.size();
    while (left > 0 && fd >= 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer.clear();
}

// Caller holds the mutex.
void flushLocked(LogState& s) {
    writeAll(STDERR_FILENO, s.stderrBuffer);
    writeAll(s.fd, s.fileBuffer);
}

void flushAtExit() {
    LogState& s = state();
    Locked l(s);
    flushLocked(s);
    s.exiting = true;
}

void flusher() {
    LogState& s = state();
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&] { return !s.stderrBuffer.empty() || !s.fileBuffer.empty(); });
        // Let a burst of lines gather, then write them together.
        s.wake.wait_for(lock, s.flushEvery, [&] { return s.stderrBuffer.empty() && s.fileBuffer.empty(); });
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

void appendLine(std::string& buffer, LogLevel level, std::string_view text) {
    buffer += '[';
    buffer += logLevelName(level);
    buffer += "] ";
    buffer += text;
    buffer += '\n';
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

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    Locked l(s);
    LogLine line{s.nextLine++, level, std::string(text)};
    const bool toStderr = s.stderrEnabled && level >= s.stderrLevel;
    const bool wasEmpty = s.stderrBuffer.empty() && s.fileBuffer.empty();
    if (toStderr) appendLine(s.stderrBuffer, level, text);
    if (s.fd >= 0) appendLine(s.fileBuffer, level, text);
    if (toStderr || s.fd >= 0) {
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
    flushLocked(s);
}

void Log::flushForCrash() {
    LogState& s = state();
    // The crashing thread may hold the lock itself (a fault inside write); then its buffers
    // are written as they are. Another holder gets a moment to let go.
    if (s.holder.load() == std::this_thread::get_id()) {
        flushLocked(s);
        return;
    }
    for (int i = 0; i < 50; ++i) {
        if (s.mutex.try_lock()) {
            flushLocked(s);
            s.mutex.unlock();
            return;
        }
        ::usleep(1000);
    }
    flushLocked(s);
}

void Log::setFlushInterval(std::chrono::milliseconds interval) {
    Locked l(state());
    state().flushEvery = std::max(interval, std::chrono::milliseconds(1));
}

void Log::setStderrLevel(LogLevel level) {
    Locked l(state());
    state().stderrLevel = level;
}

void Log::setStderrEnabled(bool enabled) {
    Locked l(state());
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
            flushLocked(s);
            ::close(s.fd);
        }
        s.fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (s.fd >= 0) return true;
    }
    error("log file cannot be opened: " + file.string());
    return false;
}

void Log::closeFile() {
    LogState& s = state();
    Locked l(s);
    flushLocked(s);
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
