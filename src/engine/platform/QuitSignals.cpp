#include "engine/platform/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace eng {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t gSignal = 0;
int gNullFd = -1;  // opened before any signal: open() in a handler is best avoided

void onSignal(int sig) {
    if (gSignal != 0) {
        // Asked again while quitting: the default action, now.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    gSignal = sig;
    if (gNullFd >= 0) ::dup2(gNullFd, STDIN_FILENO);  // async-signal-safe
}

}  // namespace

void QuitSignals::Install(bool endInput) {
    gSignal = 0;
    if (endInput && gNullFd < 0) gNullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // Restarted calls re-read their descriptor: a read blocked on standard input comes back
    // with the end of the (now empty) input.
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals) ::sigaction(s, &sa, nullptr);
}

bool QuitSignals::Requested() {
    return gSignal != 0;
}

int QuitSignals::Signal() {
    return gSignal;
}

void QuitSignals::Reset() {
    for (int s : kSignals) std::signal(s, SIG_DFL);
    gSignal = 0;
}

}  // namespace eng
