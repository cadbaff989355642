#include "engine/log/Log.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel stderrLevel = LogLevel::Info;
    bool stderrEnabled = true;
    std::ofstream file;
    std::deque<LogLine> ring;
    std::size_t capacity = 20000;
    std::uint64_t nextLine = 1;
};

LogState& state() {
    static LogState* s = new LogState();  // never destroyed: logging stays valid during exit
    return *s;
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    LogLine line{s.nextLine++, level, std::string(text)};
    if (s.stderrEnabled && level >= s.stderrLevel) {
        std::fprintf(stderr, "[%.*s] %.*s\n", int(logLevelName(level).size()), logLevelName(level).data(),
                     int(text.size()), text.data());
    }
    if (s.file.is_open()) {
        s.file << '[' << logLevelName(level) << "] " << text << '\n';
        s.file.flush();
    }
    s.ring.push_back(std::move(line));
    while (s.ring.size() > s.capacity) s.ring.pop_front();
}

void Log::setStderrLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().stderrLevel = level;
}

void Log::setStderrEnabled(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().stderrEnabled = enabled;
}

bool Log::openFile(const std::filesystem::path& file) {
    {
        std::lock_guard lock(state().mutex);
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        if (state().file.is_open()) state().file.close();
        state().file.open(file, std::ios::app);
        if (state().file.is_open()) return true;
    }
    error("log file cannot be opened: " + file.string());
    return false;
}

void Log::closeFile() {
    std::lock_guard lock(state().mutex);
    if (state().file.is_open()) state().file.close();
}

std::vector<LogLine> Log::since(std::uint64_t from) {
    std::lock_guard lock(state().mutex);
    std::vector<LogLine> out;
    for (const LogLine& l : state().ring)
        if (l.n >= from) out.push_back(l);
    return out;
}

std::uint64_t Log::next() {
    std::lock_guard lock(state().mutex);
    return state().nextLine;
}

void Log::setRingCapacity(std::size_t capacity) {
    std::lock_guard lock(state().mutex);
    state().capacity = capacity == 0 ? 1 : capacity;
    while (state().ring.size() > state().capacity) state().ring.pop_front();
}

void Log::clearRing() {
    std::lock_guard lock(state().mutex);
    state().ring.clear();
}

}  // namespace eng
