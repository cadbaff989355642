// Stored values the economy trusts are checked when the game starts: the store is a file on the
// player's device, and a damaged or edited row must not pay, take or show nonsense.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "common/Text.h"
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

// The clock of these checks: 2026-06-01 12:00 UTC, day 20605.
constexpr std::int64_t kNow = 1780315200000;
constexpr int kToday = 20605;

struct StoredCase {
    const char* key;
    int type;              // as the store writes it: 0 int, 1 float, 2 string
    const char* value;     // SQL literal as found in the file
    const char* expected;  // what the game reads afterwards, as text
    bool refused;          // an error line names the key
};

std::string readBack(const char* key, int type) {
    switch (type) {
        case 0:
            return std::to_string(eng::Prefs::GetInt(key, -999));
        case 1:
            return op::text(eng::Prefs::GetFloat(key, -999.f));
        default:
            return eng::Prefs::GetString(key, "<absent>");
    }
}

class StoredValues : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("onepath_stored_" + std::to_string(getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override {
        eng::Prefs::close();
        fs::remove_all(dir);
    }
    // A store holding `sql` rows, closed, reopened and checked at kNow.
    void storeAndCheck(const std::string& sql) {
        eng::Prefs::open(dir / "prefs.db");
        ASSERT_TRUE(eng::detail::execForTest(eng::Prefs::store(), sql.c_str()));
        eng::Prefs::close();
        eng::Prefs::open(dir / "prefs.db");
        op::state::ValidateStoredState(kNow);
    }
    static std::string row(const StoredCase& c) {
        return "INSERT INTO prefs(key, type, value) VALUES('" + std::string(c.key) + "', " +
               std::to_string(c.type) + ", " + c.value + ")";
    }
    fs::path dir;
};

TEST_F(StoredValues, OutOfRangeValuesAreLoggedAndReplacedBySafeOnes) {
    const std::string today = std::to_string(kToday), tomorrow = std::to_string(kToday + 1);
    const StoredCase cases[] = {
        // Balances: finite, not negative, below the ceiling; points whole.
        {"MoneyCount", 1, "125.5", "125.5", false},
        {"MoneyCount", 1, "1e39", "0", true},  // beyond a float: would show "Infinity"
        {"MoneyCount", 1, "3e38", "0", true},
        {"MoneyCount", 1, "-10", "0", true},
        {"MoneyCount", 1, "'12abc'", "0", true},  // text in a float row
        {"MoneyCount", 1, "NULL", "0", true},
        {"MoneyCount", 0, "5", "0", true},  // an int where a float belongs
        {"AmazonCount", 1, "12.5", "12", true},
        // The multiplier of a recovery: a strip value, else the base once.
        {"BillMult", 1, "2.5", "2.5", false},
        {"BillMult", 1, "1", "1", false},
        {"BillMult", 1, "1e30", "1", true},
        {"BillMult", 1, "6", "1", true},
        // The level number: playable, never overflowing on the next advance.
        {"LevelIndex", 0, "42", "42", false},
        {"LevelIndex", 0, "2147483647", "99999999", true},
        {"LevelIndex", 0, "-5", "1", true},
        {"LevelIndex", 2, "'7'", "1", true},  // a string where an int belongs
        // Steps, indices and counters.
        {"Stage", 0, "6", "6", false},
        {"Stage", 0, "99", "0", true},
        {"GameIndex0", 0, "5", "5", false},
        {"GameIndex0", 0, "99", "0", true},
        {"BoxIntervalIndex", 0, "-3", "3", true},
        {"FreeTimer", 0, "-100", "0", true},
        {"KeyAcountCommon", 0, "8", "0", true},
        {"SetDigit", 0, "12", "0", true},
        {"Daily_Count_reward", 0, "-1", "0", true},
        {"AdFilter_Count__pacing", 0, "-1", "-1", false},
        // Formats and the language: only what the game itself writes.
        {"DecimalSwitch", 2, "'0.000'", "0.000", false},
        {"DecimalSwitch", 2, "'%n%s%s'", "0", true},
        {"DecimalSwitchJ", 2, "'0.##########'", "0", true},
        {"Language", 2, "'th'", "th", false},
        {"Language", 2, "'../../etc'", "en", true},
        // Dates and times: not more than a day ahead of the clock, else now.
        {"Today", 0, today.c_str(), today.c_str(), false},
        {"Today", 0, tomorrow.c_str(), tomorrow.c_str(), false},
        {"Today", 0, "2147483647", today.c_str(), true},
        {"Today", 0, "47482", today.c_str(), true},  // a start with the clock in 2100
        {"AdFilter_Time__pacing", 2, "'1780315100000'", "1780315100000", false},
        {"AdFilter_Time__pacing", 2, "'4102444800000'", "1780315200000", true},
        {"AdFilter_Time__pacing", 2, "'soon'", "0", true},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        fs::remove_all(dir);
        const std::uint64_t from = eng::Log::next();
        storeAndCheck(row(c));
        const char* known[] = {"MoneyCount", "AmazonCount", "BillMult"};
        int type = 0;
        for (const char* k : known)
            if (std::string_view(c.key) == k) type = 1;
        if (std::string_view(c.key).find("Decimal") == 0 || std::string_view(c.key) == "Language" ||
            std::string_view(c.key).find("AdFilter_Time") == 0)
            type = 2;
        EXPECT_EQ(readBack(c.key, type), c.expected);
        EXPECT_EQ(errorLogged(from, c.key), c.refused);
        eng::Prefs::close();
    }
}

// A value out of range takes the backup's value when that one is in range.
TEST_F(StoredValues, TheBackupsValueComesBeforeTheSafeOne) {
    eng::Prefs::open(dir / "prefs.db");
    eng::Prefs::SetFloat("MoneyCount", 55.5f);
    eng::Prefs::SetInt("GameIndex0", 4);
    eng::Prefs::SetInt("Today", kToday + 5);  // the backup's own clock was ahead too
    ASSERT_EQ(eng::Prefs::Backup(), eng::BackupResult::Taken);
    eng::Prefs::close();
    storeAndCheck(
        "UPDATE prefs SET type = 2, value = 'x' WHERE key = 'MoneyCount';"
        "UPDATE prefs SET value = 77 WHERE key = 'GameIndex0';"
        "UPDATE prefs SET value = 47482 WHERE key = 'Today'");
    EXPECT_EQ(eng::Prefs::GetFloat("MoneyCount"), 55.5f) << "a balance of the wrong type is not 0";
    EXPECT_EQ(eng::Prefs::GetInt("GameIndex0"), 4);
    EXPECT_EQ(eng::Prefs::GetInt("Today"), kToday)
        << "a date from the future is now, whatever the backup says";
}

TEST_F(StoredValues, TheLevelNumberStopsAtTheLastOne) {
    EXPECT_EQ(op::state::nextLevel(41), 42);
    EXPECT_EQ(op::state::nextLevel(op::state::kMaxLevelIndex), op::state::kMaxLevelIndex);
    EXPECT_EQ(op::state::nextLevel(2147483647), op::state::kMaxLevelIndex);
    EXPECT_EQ(op::state::nextLevel(-3), 1);
}

}  // namespace
