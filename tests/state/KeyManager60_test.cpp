#include "state/KeyManager60.h"

#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "state/PrefKey.h"

namespace {

class KeyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Prefs::openInMemory();
        keys.onShowKey = [this] { ++shown; };
    }
    void TearDown() override { eng::Prefs::close(); }
    KeyManager60& keys = KeyManager60::Instance();
    int shown = 0;
};

TEST_F(KeyManagerTest, TheFirstThreeKeysComeNearTheCeilingInDoublePrecision) {
    struct Case {
        int keys;
        float money;
        bool key;
    };
    const Case cases[] = {
        {0, 9999.95f, true},  {0, 9999.94f, false}, {1, 9999.9707f, true},
        {1, 9999.97f, false},  // the float nearest 9999.97 lies below it
        {2, 9999.99f, true},  {2, 9999.98f, false}, {7, 20000.f, false},
    };
    for (const Case& c : cases) {
        keys.KeyAmount(c.keys);
        EXPECT_EQ(keys.GenerateKey(40, static_cast<double>(c.money)), c.key) << c.keys << " " << c.money;
    }
    EXPECT_EQ(shown, 1);  // only the very first key shows the key board
}

TEST_F(KeyManagerTest, LaterKeysLieOnTheScheduledLevel) {
    keys.KeyAmount(3);
    keys.NextKeyLevel(40);
    EXPECT_FALSE(keys.GenerateKey(39, 0));
    EXPECT_TRUE(keys.GenerateKey(40, 0));
    // The level must match exactly; passing it is not enough.
    EXPECT_FALSE(keys.GenerateKey(41, 0));

    // From level 57 the next key lies 30, 60 or 100 levels on for counts 4, 5 and 6. The stored
    // level carries over between rows, so 3 and 7 expect the 157 left by 6.
    for (auto [count, next] : {std::pair{4, 87}, {5, 117}, {6, 157}, {3, 157}, {7, 157}}) {
        keys.KeyAmount(count);
        keys.RefreshNextKey(57);
        EXPECT_EQ(op::Get(op::keys::NextKeyLevelCommon), next) << count;
    }
}

}  // namespace
