#include "engine/platform/CrashReporter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace {

// The outer volatile makes the compiler load the pointer at run time, so it cannot treat it as a
// known null; the inner one keeps the store itself from being dropped.
volatile int* volatile nowhere = nullptr;

// Kept out of line, as are the two functions below, so that each has a stack frame of its own for
// the report to name.
[[gnu::noinline]] void crashWithNullWrite() {
    *nowhere = 1;
}
[[gnu::noinline]] void crashWithAbort() {
    std::abort();
}
[[gnu::noinline]] void crashWithUncaughtThrow() {
    throw std::runtime_error("the board ran out of blocks");
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CrashReporter, FatalEndsLeaveAReportWithTheStackAndAppId) {
    struct Case {
        const char* name;
        void (*crash)();
        int signal;
        const char* reason;
        const char* frame;
        bool sanitizerOwnsIt;  // AddressSanitizer keeps SIGSEGV to itself
    };
    const Case cases[] = {
        {"segfault", crashWithNullWrite, SIGSEGV, "SIGSEGV", "crashWithNullWrite", true},
        {"abort", crashWithAbort, SIGABRT, "SIGABRT", "crashWithAbort", false},
        {"uncaught exception", crashWithUncaughtThrow, SIGABRT,
         "std::runtime_error: the board ran out of blocks", "crashWithUncaughtThrow", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__)
        if (c.sanitizerOwnsIt) continue;
#endif
        fs::path dir = fs::temp_directory_path() / ("onepath-crash-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path errFile = dir / "stderr.txt";

        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDERR_FILENO);
            eng::Log::openFile(dir / "game.log");
            eng::Log::setFlushInterval(std::chrono::hours(1));  // only the reporter can flush it
            eng::CrashReporter::setBuild("9.8.7", "0123abcd");
            eng::CrashReporter::start("a1b2c3d4e5", dir / "reports");
            eng::Log::info("the board is about to break");  // still in the log's buffer at the crash
            // noexcept: the test framework would otherwise catch the exception itself.
            [&]() noexcept { c.crash(); }();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), c.signal);

        std::vector<fs::path> reports;
        for (const auto& e : fs::directory_iterator(dir / "reports")) reports.push_back(e.path());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].filename().string().rfind("crash-", 0), 0u);
        std::string report = slurp(reports[0]);
        EXPECT_NE(report.find("app id: a1b2c3d4e5"), std::string::npos) << report;
        EXPECT_NE(report.find(c.reason), std::string::npos) << report;
        EXPECT_NE(report.find(c.frame), std::string::npos) << report;
        EXPECT_NE(report.find("version: 9.8.7\ncommit: 0123abcd\n"), std::string::npos) << report;
        // The log's history explains the crash: its newest line is in the report.
        EXPECT_NE(report.find("log lines:\n"), std::string::npos) << report;
        EXPECT_NE(report.find("[info] the board is about to break\n"), std::string::npos) << report;
        EXPECT_NE(slurp(errFile).find("app id: a1b2c3d4e5"), std::string::npos);
        EXPECT_NE(slurp(dir / "game.log").find("[info] the board is about to break\n"), std::string::npos);
        fs::remove_all(dir);
    }
}

}  // namespace
