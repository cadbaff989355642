// What the store does on a full disk and what a commit costs, seen through the fault layer
// between it and its files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/prefs/DurableWrites.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoreFaults.h"

namespace {

namespace fs = std::filesystem;
namespace faults = eng::storefaults;

class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        faults::install();
        fs::remove_all(dir);
    }
    void TearDown() override {
        faults::setDiskFull(false);
        faults::setIoError(false);
        faults::setRenameError(false);
        fs::remove_all(dir);
    }
    // Runs `writes` in a child process whose power goes right after them.
    static void thenPowerLoss(const std::function<void()>& writes) {
        const pid_t pid = fork();
        if (pid == 0) {
            faults::recordPowerLoss();
            writes();
            faults::cutPower();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // A private file's new content, written and synced as a temporary and renamed over `file`.
    static bool replace(const fs::path& file, const std::string& content, bool syncFolder) {
        const fs::path tmp = file.string() + ".tmp";
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const bool written =
            fd >= 0 && ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        const bool synced = written && eng::durable::DataSync(fd, tmp);
        if (fd >= 0) ::close(fd);
        if (!synced || !eng::durable::Rename(tmp, file)) return false;
        if (syncFolder) eng::durable::SyncFolder(file.parent_path());
        return true;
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

TEST_F(StoreFaults, APowerLossKeepsOnlyWhatWasSynced) {
    {
        eng::PrefStore store(dir / "prefs.db");
        store.SetInt("Before", 1);
    }
    thenPowerLoss([this] {
        auto& store = *new eng::PrefStore(dir / "prefs.db");  // never closed: closing would sync
        {
            eng::PrefStore::Transaction t(store, true);
            store.SetInt("Synced", 2);
            ASSERT_TRUE(t.Commit());
        }
        store.SetInt("Plain", 3);  // committed to the log, never synced
    });
    eng::PrefStore again(dir / "prefs.db");
    EXPECT_EQ(again.GetInt("Before"), 1);
    EXPECT_EQ(again.GetInt("Synced"), 2);
    EXPECT_FALSE(again.HasKey("Plain"));
}

TEST_F(StoreFaults, AReplacedFileIsDurableOnceItsFolderIsSynced) {
    fs::create_directories(dir);
    const fs::path file = dir / "Skin.json";
    std::ofstream(file) << "old";
    for (const bool folderSynced : {false, true}) {
        SCOPED_TRACE(folderSynced ? "folder synced" : "folder not synced");
        thenPowerLoss([&] { ASSERT_TRUE(replace(file, "new", folderSynced)); });
        EXPECT_EQ(read(file), folderSynced ? "new" : "old");
    }
}

TEST_F(StoreFaults, IoErrorsFailSyncsAndRenames) {
    fs::create_directories(dir);
    const fs::path file = dir / "Order.json";
    std::ofstream(file) << "old";
    {
        eng::PrefStore store(dir / "prefs.db");
        store.SetInt("Stage", 3);
        faults::setIoError(true);
        eng::PrefStore::Transaction t(store, true);
        store.SetInt("Stage", 6);
        EXPECT_FALSE(t.Commit());
        EXPECT_EQ(store.GetInt("Stage"), 3) << "nothing of a failed group stays in memory";
        EXPECT_FALSE(replace(file, "new", true));
        EXPECT_EQ(errno, EIO);
        faults::setIoError(false);
    }
    faults::setRenameError(true);
    EXPECT_FALSE(replace(file, "new", true)) << "the rename alone fails";
    faults::setRenameError(false);
    EXPECT_EQ(read(file), "old");
    EXPECT_TRUE(replace(file, "new", true));
    EXPECT_EQ(read(file), "new");
}

}  // namespace
