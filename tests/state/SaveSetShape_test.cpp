// A store that lost rows beside the files that prove them: the files win.

#include "state/SaveSetShape.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "state/PrefKey.h"

namespace {

namespace fs = std::filesystem;
using namespace op;

TEST(SaveSetShape, RowsTheFilesProveComeBackAndTheWelcomeGiftIsNotPaidAgain) {
    struct Case {
        const char* name;
        const char* lost;  // SQL run on the closed store
        int giftAfter;     // "FirstGreenGift" afterwards
    };
    const Case cases[] = {
        {"every row lost", "DELETE FROM prefs", 1},
        {"the gift still stored as not taken", "DELETE FROM prefs WHERE key <> 'FirstGreenGift'", 0},
        {"only FirstRun lost", "DELETE FROM prefs WHERE key = 'FirstRun'", 0},
    };
    const fs::path dir = fs::temp_directory_path() / ("onepath_shape_" + std::to_string(getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        eng::Prefs::open(dir / "prefs.db", state::SaveSetFiles());
        Set(keys::FirstRun, 0);
        Set(keys::OrderInit, 1);
        Set(keys::FirstGreenGift, 0);
        ASSERT_TRUE(eng::detail::execForTest(eng::Prefs::store(), c.lost));
        eng::Prefs::close();
        std::ofstream(dir / "Skin.json") << "pieces";
        std::ofstream(dir / "Order.json") << "orders";

        eng::Prefs::open(dir / "prefs.db", state::SaveSetFiles());
        EXPECT_FALSE(state::RestoreProvenRows().empty());
        EXPECT_EQ(Get(keys::FirstRun), 0) << "past the first run: the pieces are read";
        EXPECT_TRUE(Has(keys::OrderInit)) << "the orders are read, not started afresh";
        EXPECT_EQ(Get(keys::FirstGreenGift), c.giftAfter);
        EXPECT_TRUE(eng::Prefs::store().MissingRows().empty());
        EXPECT_TRUE(state::RestoreProvenRows().empty()) << "whole again";
        eng::Prefs::close();
    }
    fs::remove_all(dir);
}

}  // namespace
