#include "engine/platform/CrashReporter.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <sstream>
#include <string>

#define BACKWARD_HAS_DW 1
#include <backward.hpp>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"

namespace eng {

namespace {

// Everything the handlers need is prepared at start(): they run in a dying process.
struct CrashState {
    std::string appId;
    std::string version = "unknown", commit = "unknown";
    std::string folder;
    bool started = false;
};

CrashState& state() {
    static CrashState* s = new CrashState();  // never destroyed: a crash may come during exit
    return *s;
}

std::atomic<bool> reporting{false};

constexpr std::size_t kLogLinesInReport = 200;

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};

void writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Formats and writes one report. Not async-signal-safe in the strict sense (it allocates and
// reads debug information): the process is going down anyway, and a best-effort stack is
// worth far more than nothing.
void writeReport(const std::string& reason, backward::StackTrace& st) {
    // The log's last lines, still waiting in memory, are what explains the crash.
    Log::flushForCrash();
    const CrashState& s = state();
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32], iso[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%SZ", &tm);

    std::ostringstream out;
    out << "Crash report\n"
        << "app id: " << s.appId << "\n"
        << "version: " << s.version << "\n"
        << "commit: " << s.commit << "\n"
        << "time: " << iso << "\n"
        << "pid: " << ::getpid() << "\n"
        << "reason: " << reason << "\n\n";
    backward::Printer printer;
    printer.snippet = false;
    printer.address = true;
    printer.object = true;
    printer.color_mode = backward::ColorMode::never;
    printer.print(st, out);
    out << "\n";
    const auto lines = Log::lastForCrash(kLogLinesInReport);
    out << "last " << lines.size() << " log lines:\n";
    for (const LogLine& line : lines)
        out << isoTimeMs(line.time) << " [" << logLevelName(line.level) << "] " << line.text << "\n";
    std::string text = std::move(out).str();

    std::string file = s.folder + "/crash-" + stamp + "-" + std::to_string(::getpid()) + ".txt";
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeAll(fd, text);
        ::fsync(fd);
        ::close(fd);
    }
    writeAll(STDERR_FILENO, text);
    writeAll(STDERR_FILENO, fd >= 0 ? "crash report written to " + file + "\n"
                                    : "crash report could not be written to " + file + "\n");
}

std::string signalReason(int sig, const siginfo_t* info) {
    const char* name = sigabbrev_np(sig);
    std::string reason =
        "signal " + std::to_string(sig) + " (SIG" + (name ? name : "?") + ", " + strsignal(sig) + ")";
    if (sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE) {
        char addr[32];
        std::snprintf(addr, sizeof addr, "%p", info ? info->si_addr : nullptr);
        reason += std::string(", address ") + addr;
    }
    return reason;
}

void onSignal(int sig, siginfo_t* info, void* ctx) {
    // The handler is already reset to the default action (SA_RESETHAND). A second fault while
    // reporting, or the abort() that ends the terminate handler, just falls through.
    if (!reporting.exchange(true)) {
        backward::StackTrace st;
        auto* uc = static_cast<ucontext_t*>(ctx);
        void* pc = nullptr;
#if defined(__x86_64__)
        // The faulting instruction, as the kernel saved it: an address by nature.
        if (uc)
            pc =
                reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);  // NOLINT(performance-no-int-to-ptr)
#elif defined(__aarch64__)
        if (uc) pc = reinterpret_cast<void*>(uc->uc_mcontext.pc);
#endif
        if (pc)
            st.load_from(pc, 64, uc, info ? info->si_addr : nullptr);
        else
            st.load_here(64, uc, info ? info->si_addr : nullptr);
        writeReport(signalReason(sig, info), st);
    }
    // Die of the same signal, so the exit status and any core dump are what they would be.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    ::_exit(128 + sig);
}

std::string describeCurrentException() {
    std::exception_ptr e = std::current_exception();
    if (!e) return "std::terminate called without an active exception";
    std::string type = "unknown type";
    if (const std::type_info* t = abi::__cxa_current_exception_type()) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(t->name(), nullptr, nullptr, &status);
        type = status == 0 && demangled ? demangled : t->name();
        std::free(demangled);
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return "uncaught exception " + type + ": " + x.what();
    } catch (...) {
        return "uncaught exception " + type;
    }
}

[[noreturn]] void onTerminate() {
    if (!reporting.exchange(true)) {
        backward::StackTrace st;
        st.load_here(64);
        writeReport(describeCurrentException(), st);
    }
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void installAltStack() {
    // Room to report a stack overflow: the handler cannot run on the exhausted stack.
    static bool done = false;
    if (done) return;
    done = true;
    // Static storage: it lives as long as the handlers and is never freed.
    static constexpr std::size_t kSize = std::size_t{256} * 1024;
    alignas(16) static char altStack[kSize];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = kSize;
    ss.ss_flags = 0;
    sigaltstack(&ss, nullptr);
}

}  // namespace

void CrashReporter::start(std::string_view appId, const std::filesystem::path& folder,
                          bool exceptionHandler) {
    CrashState& s = state();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        Log::errorf("CrashReporter: report folder {} cannot be created: {}", folder.string(), ec.message());
    s.appId = std::string(appId);
    s.folder = std::filesystem::absolute(folder, ec).string();
    if (s.folder.empty()) s.folder = folder.string();

    installAltStack();
    struct sigaction sa {};
    sa.sa_sigaction = &onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER | SA_RESETHAND;
    for (int sig : kSignals) sigaction(sig, &sa, nullptr);

    if (exceptionHandler) std::set_terminate(&onTerminate);
    s.started = true;
    Log::infof("CrashReporter: started for app id \"{}\", reports go to {}", s.appId, s.folder);
}

void CrashReporter::start() {
    start(Application::appId(), Application::persistentDataPath(), true);
}

void CrashReporter::setBuild(std::string_view version, std::string_view commit) {
    state().version = std::string(version);
    state().commit = std::string(commit);
}

bool CrashReporter::started() {
    return state().started;
}

}  // namespace eng
