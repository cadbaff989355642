#include "engine/platform/QuitSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

using eng::QuitSignals;

namespace {

// In a child: the first signal is only a request, a second one while quitting ends the process.
TEST(QuitSignals, TheFirstSignalAsksToQuitASecondOneEndsTheProcess) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const pid_t pid = ::fork();
        if (pid == 0) {
            QuitSignals::Install(false);
            std::raise(sig);
            if (!QuitSignals::Requested() || QuitSignals::Signal() != sig) ::_exit(1);
            std::raise(sig);
            ::_exit(2);  // not reached
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), sig);
    }
}

}  // namespace
