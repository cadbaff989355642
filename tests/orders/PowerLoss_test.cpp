// The power goes at each sync of a paying action in turn: the fault layer drops whatever had been
// written but not synced, and the game starts again on what is left. Each action must be whole or
// absent after that start, and whole whenever it had been reported saved (the screen showed it).

#include <sys/wait.h>

#include <csignal>

#include "SaveSetFixture.h"

namespace {

using namespace saveset;
namespace faults = eng::storefaults;

enum Outcome { kCut, kSaved, kNotSaved, kOther };

// Runs `action` in a child process on the set in `dir`, the power going at sync `cutAt`; after
// the action the power goes anyway, so nothing unsynced survives either way.
Outcome runWithPowerLoss(const fs::path& dir, const Action& action, int cutAt) {
    const pid_t pid = fork();
    if (pid == 0) {
        faults::recordPowerLoss(cutAt);
        auto* g = new Game(dir);  // never destroyed: closing the store would sync it
        const bool saved = action.run(*g);
        faults::cutPower();
        _exit(saved ? kSaved : kNotSaved);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return kCut;
    if (WIFEXITED(status) && (WEXITSTATUS(status) == kSaved || WEXITSTATUS(status) == kNotSaved))
        return static_cast<Outcome>(WEXITSTATUS(status));
    return kOther;
}

TEST_F(SaveSetTest, APowerLossAtAnySyncOfAnActionLeavesItWholeOrAbsent) {
    const fs::path settled = dir.string() + "_settled";
    fs::remove_all(settled);
    fs::copy(dir, settled, fs::copy_options::recursive);
    const Holdings before = restart();

    for (const Action& action : payingActions()) {
        Holdings whole = before;
        action.whole(whole);
        int cuts = 0;
        for (int n = 1; n < 40; ++n) {
            SCOPED_TRACE(action.name + ", power lost at sync " + std::to_string(n));
            fs::remove_all(dir);
            fs::copy(settled, dir, fs::copy_options::recursive);
            const Outcome outcome = runWithPowerLoss(dir, action, n);
            ASSERT_NE(outcome, kOther);
            ASSERT_NE(outcome, kNotSaved) << "the action failed without a fault";
            const Holdings after = restart();
            if (outcome == kSaved) {
                if (action.mayRollBack)
                    EXPECT_TRUE(after == whole || after == before) << after;
                else
                    EXPECT_EQ(after, whole) << "reported saved, yet lost with the power";
                break;
            }
            ++cuts;
            EXPECT_TRUE(after == before || after == whole) << after;
        }
        EXPECT_GE(cuts, 1) << action.name << " never synced";
    }
    fs::remove_all(settled);
}

}  // namespace
