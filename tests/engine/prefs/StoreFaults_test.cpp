// What the store does on a full disk and what a commit costs, seen through the fault layer
// between it and its files.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoreFaults.h"

namespace {

namespace fs = std::filesystem;
namespace faults = eng::storefaults;

// Each test works in its own directory, named after the process id so that test processes running
// at the same time do not delete each other's files. It is removed before the test as well as
// after.
class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        faults::install();
        fs::remove_all(dir);
    }
    void TearDown() override {
        // Space is given back here too, so a test that stops while the disk is full does not make
        // later ones fail.
        faults::setDiskFull(false);
        fs::remove_all(dir);
    }
    fs::path dir = fs::temp_directory_path() / ("onepath_faults_" + std::to_string(getpid()));
};

TEST_F(StoreFaults, OnlyToDiskCommitsSyncTheLog) {
    eng::PrefStore store(dir / "prefs.db");
    // Read after the store is open, so only differences count and whatever opening wrote is left
    // out.
    int before = faults::durableWrites();
    store.SetInt("Plain", 1);
    {
        eng::PrefStore::Transaction t(store);
        store.SetInt("Grouped", 2);
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_EQ(faults::durableWrites(), before);
    {
        // The second argument asks for a to-disk commit. Both writes of the group share a single
        // durable write.
        eng::PrefStore::Transaction t(store, true);
        store.SetFloat("MoneyCount", 12.5f);
        store.SetInt("Stage", 6);
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_EQ(faults::durableWrites(), before + 1);
    // An inner to-disk group makes its outermost commit the synced one.
    before = faults::durableWrites();
    {
        eng::PrefStore::Transaction outer(store);
        eng::PrefStore::Transaction inner(store, true);
        store.SetInt("Stage", 0);
        ASSERT_TRUE(inner.Commit());
        EXPECT_EQ(faults::durableWrites(), before);
        ASSERT_TRUE(outer.Commit());
    }
    EXPECT_GT(faults::durableWrites(), before);
}

TEST_F(StoreFaults, AFullDiskFailsTheGroupAndItLandsOnceSpaceReturns) {
    {
        eng::PrefStore store(dir / "prefs.db");
        store.SetFloat("MoneyCount", 100.f);
        faults::setDiskFull(true);
        {
            eng::PrefStore::Transaction t(store, true);
            store.SetFloat("MoneyCount", 120.f);
            store.SetInt("Stage", 6);
            EXPECT_FALSE(t.Commit());
        }
        // The failed commit undid the whole group: the overwritten key is back at 100 and the new
        // key does not exist.
        EXPECT_EQ(store.GetFloat("MoneyCount"), 100.f);
        EXPECT_FALSE(store.HasKey("Stage"));
        faults::setDiskFull(false);
        {
            eng::PrefStore::Transaction t(store, true);
            store.SetFloat("MoneyCount", 120.f);
            store.SetInt("Stage", 6);
            EXPECT_TRUE(t.Commit());
        }
    }
    // The first store was closed with its block, so these values come from the files.
    eng::PrefStore again(dir / "prefs.db");
    EXPECT_EQ(again.GetFloat("MoneyCount"), 120.f);
    EXPECT_EQ(again.GetInt("Stage"), 6);
}

}  // namespace
