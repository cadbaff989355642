// Every paying action with the disk failing under it: a full disk, or syncs and renames failing
// with EIO. Whatever the action reports is what the next start finds: saved means the whole
// action, not saved means none of it (and nothing changed in memory either); a retry once the
// disk is back pays exactly once.

#include "SaveSetFixture.h"

namespace {

using namespace saveset;
namespace faults = eng::storefaults;

enum class Fault { DiskFull, SyncEio };

const char* nameOf(Fault f) {
    switch (f) {
        case Fault::DiskFull:
            return "disk full";
        case Fault::SyncEio:
            return "EIO on sync";
    }
    return "";
}

void inject(Fault f, bool on) {
    if (f == Fault::DiskFull)
        faults::setDiskFull(on);
    else
        faults::setIoError(on);
}

class WriteFailures : public SaveSetTest,
                      public ::testing::WithParamInterface<std::tuple<std::size_t, Fault>> {};

TEST_P(WriteFailures, TheNextStartFindsWhatTheActionReportedAndARetryPaysOnce) {
    const auto [index, fault] = GetParam();
    const Action action = payingActions()[index];
    SCOPED_TRACE(action.name + " with " + nameOf(fault));
    const Holdings before = restart();
    Holdings whole = before;
    action.whole(whole);

    bool saved = false;
    {
        Game g(dir);
        inject(fault, true);
        saved = action.run(g);
        // What the screens show comes from here: an unsaved action leaves nothing behind.
        if (!saved) {
            EXPECT_EQ(g.holdings(), before);
        }
        inject(fault, false);
    }
    EXPECT_EQ(restart(), saved ? whole : before);
    if (saved) return;

    {
        Game g(dir);
        ASSERT_TRUE(action.run(g));
        EXPECT_EQ(g.holdings(), whole);
    }
    EXPECT_EQ(restart(), whole);
}

INSTANTIATE_TEST_SUITE_P(ActionsAndFaults, WriteFailures,
                         ::testing::Combine(::testing::Range<std::size_t>(0, payingActions().size()),
                                            ::testing::Values(Fault::DiskFull, Fault::SyncEio)),
                         [](const auto& info) {
                             std::string n = payingActions()[std::get<0>(info.param)].name + "_" +
                                             nameOf(std::get<1>(info.param));
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// A store that still syncs with the private files' renames failing: the store's record carries the
// box's pieces and the order to the next start; the claim, which lives in "Skin.json" alone, is
// refused and can be retried.
TEST_F(SaveSetTest, APrivateFileThatCannotBeReplacedLosesNoPiecesAndNoOrder) {
    for (const char* name : {"box", "dollar order", "skin claim"}) {
        SCOPED_TRACE(name);
        Action action;
        for (const Action& a : payingActions())
            if (a.name == name) action = a;
        const Holdings before = restart();
        Holdings whole = before;
        action.whole(whole);
        bool saved = false;
        {
            Game g(dir);
            faults::setRenameError(true);
            saved = action.run(g);
            faults::setRenameError(false);
        }
        EXPECT_EQ(restart(), saved ? whole : before);
    }
}

}  // namespace
