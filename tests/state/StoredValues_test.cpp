// Stored values the economy trusts are checked when the game starts: the store is a file on the
// player's device, and a damaged or edited row must not pay, take or show nonsense.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "state/PrefKey.h"
#include "state/StoredValues.h"

namespace {

namespace fs = std::filesystem;

bool errorLogged(std::uint64_t from, std::string_view key) {
    for (const auto& l : eng::Log::since(from))
        if (l.level == eng::LogLevel::Error && l.text.find(key) != std::string::npos) return true;
    return false;
}

struct StoredCase {
    const char* key;
    int type;           // as the store writes it: 0 int, 1 float, 2 string
    const char* value;  // SQL literal as found in the file
    double expected;    // what the game reads afterwards
    bool refused;       // an error line names the key
};

TEST(StoredValues, OutOfRangeValuesAreLoggedAndReplacedBySafeOnes) {
    const StoredCase cases[] = {
        // Balances: finite and not negative; points whole.
        {"MoneyCount", 1, "125.5", 125.5, false},
        {"MoneyCount", 1, "1e39", 0, true},  // beyond a float: would show "Infinity"
        {"MoneyCount", 1, "-10", 0, true},
        {"MoneyCount", 1, "'12abc'", 0, true},  // text in a float row
        {"MoneyCount", 1, "NULL", 0, true},
        {"AmazonCount", 1, "12.5", 12, true},
        // The multiplier of a recovery: a strip value, else the base once.
        {"BillMult", 1, "2.5", 2.5, false},
        {"BillMult", 1, "1", 1, false},
        {"BillMult", 1, "1e30", 1, true},
        {"BillMult", 1, "-10", 1, true},
        {"BillMult", 1, "6", 1, true},
        // The level number: playable, never overflowing on the next advance.
        {"LevelIndex", 0, "42", 42, false},
        {"LevelIndex", 0, "2147483647", op::state::kMaxLevelIndex, true},
        {"LevelIndex", 0, "0", 1, true},
        {"LevelIndex", 0, "-5", 1, true},
        {"LevelIndex", 2, "'7'", 1, true},  // a string where an int belongs
        {"SetDigit", 0, "12", 0, true},
    };
    const fs::path dir = fs::temp_directory_path() / ("onepath_stored_" + std::to_string(getpid()));
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        fs::remove_all(dir);
        eng::Prefs::open(dir / "prefs.db");
        const std::string sql = "INSERT INTO prefs(key, type, value) VALUES('" + std::string(c.key) + "', " +
                                std::to_string(c.type) + ", " + c.value + ")";
        ASSERT_TRUE(eng::detail::execForTest(eng::Prefs::store(), sql.c_str()));
        eng::Prefs::close();
        const std::uint64_t from = eng::Log::next();
        eng::Prefs::open(dir / "prefs.db");
        op::state::ValidateStoredState();

        const bool isInt = std::string_view(c.key) == "LevelIndex" || std::string_view(c.key) == "SetDigit";
        const double got = isInt ? static_cast<double>(eng::Prefs::GetInt(c.key, 0))
                                 : static_cast<double>(eng::Prefs::GetFloat(c.key, 0.f));
        EXPECT_DOUBLE_EQ(got, c.expected);
        EXPECT_EQ(errorLogged(from, c.key), c.refused);
        eng::Prefs::close();
    }
    fs::remove_all(dir);
}

TEST(StoredValues, TheLevelNumberStopsAtTheLastOne) {
    EXPECT_EQ(op::state::nextLevel(41), 42);
    EXPECT_EQ(op::state::nextLevel(op::state::kMaxLevelIndex), op::state::kMaxLevelIndex);
    EXPECT_EQ(op::state::nextLevel(2147483647), op::state::kMaxLevelIndex);
    EXPECT_EQ(op::state::nextLevel(-3), 1);
}

}  // namespace
