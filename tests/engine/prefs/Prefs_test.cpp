#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "engine/log/Log.h"

namespace fs = std::filesystem;
using eng::PrefStore;
using eng::PrefType;

namespace {

// Gives each test an empty folder of its own and helpers for the two traces of a failure: logged
// errors and files moved aside.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, because the framework builds a new fixture object per test. The pid keeps test
        // processes running side by side apart.
        static std::atomic<int> n{0};
        dir = fs::temp_directory_path() /
              ("onepath-prefs-" + std::to_string(getpid()) + "-" + std::to_string(n++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Takes a mark from Log::next() made before the action, so that errors of earlier steps are
    // not counted.
    std::vector<std::string> errorsSince(std::uint64_t from) const {
        std::vector<std::string> out;
        for (const auto& l : eng::Log::since(from))
            if (l.level == eng::LogLevel::Error) out.push_back(l.text);
        return out;
    }

    // Searches subfolders too, as a database may be moved aside into one. A folder whose own name
    // carries the mark counts as one entry.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.path().filename().string().find(".broken-") != std::string::npos) out.push_back(e.path());
        return out;
    }

    fs::path dir, file;
};

TEST_F(PrefsTest, TypedValuesPersistAndForeignTypesReadAsDefault) {
    {
        // This scope must end before the file is opened again below: it releases the lock and
        // makes the later reads come from disk.
        PrefStore s(file);
        ASSERT_TRUE(s.persistent());
        s.SetInt("LevelIndex", 42);
        s.SetFloat("MoneyCount", 37.5f);
        s.SetFloat("Tiny", 0.1f);
        // Length 3 keeps the NUL and the "b", so the store must not treat values as C strings.
        s.SetString("Name", std::string("a\0b", 3));
        s.SetString("Empty", "");
        s.SetInt("Retyped", 1);
        s.SetString("Retyped", "now text");
        s.SetInt("Gone", 3);
        s.DeleteKey("Gone");
        s.DeleteKey("NeverThere");
    }
    PrefStore s(file);
    EXPECT_EQ(s.GetInt("LevelIndex"), 42);
    EXPECT_EQ(s.GetFloat("MoneyCount"), 37.5f);
    EXPECT_EQ(s.GetFloat("Tiny"), 0.1f);  // a float comes back bit-exact
    EXPECT_EQ(s.GetString("Name"), std::string("a\0b", 3));
    EXPECT_TRUE(s.HasKey("Empty"));
    // A stored empty string is a value, so the default must not replace it.
    EXPECT_EQ(s.GetString("Empty", "dflt"), "");
    EXPECT_EQ(s.TypeOf("Retyped"), PrefType::String);
    EXPECT_FALSE(s.HasKey("Gone"));

    // Reads of absent keys and of keys holding another type give the default.
    EXPECT_EQ(s.GetInt("Missing", -7), -7);
    EXPECT_EQ(s.GetInt("MoneyCount", -1), -1);
    EXPECT_EQ(s.GetInt("Name", -2), -2);
    EXPECT_EQ(s.GetFloat("LevelIndex", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("LevelIndex", "d"), "d");

    auto all = s.All();
    std::vector<std::string> keys;
    keys.reserve(all.size());
    for (const auto& e : all) keys.push_back(e.key);
    // Entries come back sorted by key and not in the order written: LevelIndex was set first but
    // is second here, which the all[1] checks rely on.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"Empty", "LevelIndex", "MoneyCount", "Name", "Retyped", "Tiny"}));
    EXPECT_EQ(all[1].type, PrefType::Int);
    EXPECT_EQ(all[1].intValue, 42);

    {
        // The open store owns the file: a second one (another instance of the game) is refused
        // and must not treat the file as broken.
        std::uint64_t mark = eng::Log::next();
        PrefStore second(file);  // waits out the lock's busy timeout first
        EXPECT_FALSE(second.persistent());
        EXPECT_EQ(errorsSince(mark).size(), 1u);
        EXPECT_TRUE(asideFiles().empty());
    }

    s.DeleteAll();
    EXPECT_TRUE(s.All().empty());
}

TEST_F(PrefsTest, DeleteAllIsDurable) {
    {
        PrefStore s(file);
        s.SetInt("A", 1);
        s.SetString("B", "b");
        s.DeleteAll();
    }
    PrefStore again(file);
    EXPECT_TRUE(again.All().empty());
}

TEST_F(PrefsTest, KeysAndValuesAreDataNotSql) {
    const std::string nasty[] = {"'", "a'); DROP TABLE prefs; --", "\"quoted\"", "?1", "ключ 键 🔑", "%_*"};
    auto valueOf = [](const std::string& k) { return std::string(k).append("=").append(k); };
    {
        PrefStore s(file);
        for (const auto& k : nasty) s.SetString(k, valueOf(k));
    }
    PrefStore s(file);
    // The count shows that the table outlived the DROP text and that "%_*" and "?1" were stored as
    // keys of their own.
    ASSERT_EQ(s.All().size(), std::size(nasty));
    for (const auto& k : nasty) EXPECT_EQ(s.GetString(k), valueOf(k)) << k;
}

TEST_F(PrefsTest, TransactionsCommitTogetherRollBackAndNest) {
    {
        PrefStore s(file);
        s.SetInt("Stage", 0);
        s.SetFloat("MoneyCount", 1.f);
        {
            PrefStore::Transaction t(s);
            s.SetInt("Stage", 3);
            s.SetFloat("MoneyCount", 2.f);
            t.Commit();
        }
        {  // dropped without a commit: memory and disk go back, including deletes and new keys
            PrefStore::Transaction t(s);
            s.SetInt("Stage", 9);
            s.DeleteKey("MoneyCount");
            s.SetString("New", "x");
            // Reads inside a transaction already see its uncommitted writes.
            EXPECT_EQ(s.GetInt("Stage"), 9);
        }
        EXPECT_EQ(s.GetInt("Stage"), 3);
        EXPECT_EQ(s.GetFloat("MoneyCount"), 2.f);
        EXPECT_FALSE(s.HasKey("New"));
        {  // an inner rollback keeps the outer work; the outer commit writes it
            PrefStore::Transaction outer(s);
            s.SetInt("A", 1);
            {
                PrefStore::Transaction inner(s);
                // The inner rollback must bring A back to the outer value 1, not to its absence
                // before the outer transaction, and must remove B again.
                s.SetInt("A", 2);
                s.SetInt("B", 2);
            }
            {
                PrefStore::Transaction inner(s);
                s.SetInt("C", 3);
                inner.Commit();
            }
            outer.Commit();
        }
        {  // an inner commit is undone by its outer rollback
            PrefStore::Transaction outer(s);
            {
                PrefStore::Transaction inner(s);
                // The inner Commit only hands the deletion to the outer transaction. That one ends
                // uncommitted, so all the keys must return.
                s.DeleteAll();
                inner.Commit();
            }
            EXPECT_TRUE(s.All().empty());
        }
    }
    // The checks above read the live store; these repeat them from disk to show that both agree.
    PrefStore s(file);
    EXPECT_EQ(s.GetInt("Stage"), 3);
    EXPECT_EQ(s.GetFloat("MoneyCount"), 2.f);
    EXPECT_FALSE(s.HasKey("New"));
    EXPECT_EQ(s.GetInt("A"), 1);
    EXPECT_FALSE(s.HasKey("B"));
    EXPECT_EQ(s.GetInt("C"), 3);
}

TEST_F(PrefsTest, AGroupThatCannotBeWrittenLeavesNothingBehind) {
    {
        PrefStore s(file);
        s.SetFloat("MoneyCount", 5.f);
        s.SetInt("Stage", 2);
        // SQLite does not lower this limit below the present size, so existing pages can still be
        // rewritten but the file cannot grow.
        ASSERT_TRUE(eng::detail::execForTest(s, "PRAGMA max_page_count = 1"));  // the disk is full
        std::uint64_t mark = eng::Log::next();
        {
            PrefStore::Transaction t(s);
            s.SetInt("Stage", 3);
            // 20000 bytes need new pages, so this write fails between two small ones that could
            // have fitted.
            s.SetString("Order", std::string(20000, 'o'));  // does not fit any more
            s.SetFloat("MoneyCount", 6.f);
            EXPECT_FALSE(t.Commit());
        }
        EXPECT_FALSE(errorsSince(mark).empty());
        // After the failed Commit the values in memory must match the disk again: Stage is 2, not
        // 3.
        EXPECT_EQ(s.GetInt("Stage"), 2);
        EXPECT_EQ(s.GetFloat("MoneyCount"), 5.f);
        EXPECT_FALSE(s.HasKey("Order"));
        ASSERT_TRUE(eng::detail::execForTest(s, "PRAGMA max_page_count = 1073741823"));
        // A new group must work after the failed one. It is declared after s, so it is destroyed
        // before the store it refers to.
        PrefStore::Transaction ok(s);
        s.SetInt("Level", 1);
        EXPECT_TRUE(ok.Commit());
    }
    PrefStore s(file);
    EXPECT_EQ(s.GetInt("Stage"), 2);
    EXPECT_EQ(s.GetFloat("MoneyCount"), 5.f);
    EXPECT_FALSE(s.HasKey("Order"));
    EXPECT_EQ(s.GetInt("Level"), 1);
}

TEST_F(PrefsTest, EverySetSurvivesAKilledProcess) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        eng::Log::setStderrEnabled(false);
        // Opened after the fork, since an SQLite connection must not be carried across one.
        PrefStore s(file);
        for (int i = 0; i < 50; ++i) s.SetInt("Count", i);
        s.SetFloat("MoneyCount", 12.25f);
        {
            PrefStore::Transaction t(s);
            s.SetInt("Stage", 3);
            s.SetInt("LevelIndex", 8);
            t.Commit();
        }
        PrefStore::Transaction open(s);  // never committed: must not appear
        s.SetInt("Stage", 5);
        // Sent after the last write, so the parent cannot kill the child too early.
        char c = 'k';
        if (write(ready[1], &c, 1) != 1) _exit(2);
        // Waits for the kill without leaving the scope: no destructor may roll back or close
        // anything.
        for (;;) pause();
    }
    // Without this the parent's own write end would keep the pipe open, and the read below would
    // hang if the child died before writing. Now it gets end of file and the ASSERT fails.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    // SIGKILL cannot be caught, so the child gets no chance to clean up or flush.
    kill(child, SIGKILL);
    int status = 0;
    // Waiting comes before opening the store: until the child is gone it may still hold the
    // database lock.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    PrefStore s(file);
    EXPECT_EQ(s.GetInt("Count"), 49);
    EXPECT_EQ(s.GetFloat("MoneyCount"), 12.25f);
    EXPECT_EQ(s.GetInt("Stage"), 3);
    EXPECT_EQ(s.GetInt("LevelIndex"), 8);
}

TEST_F(PrefsTest, SaveFoldsTheLogIntoTheDatabaseFile) {
    PrefStore s(file);
    s.SetString("Order", std::string(10000, 'x'));
    fs::path wal = file;
    wal += "-wal";
    ASSERT_GT(fs::file_size(wal), 0u);
    s.Save();
    // The log keeps its space: the next commits write it from its start instead of growing it.
    const auto logSize = fs::file_size(wal);
    s.SetString("Order", std::string(10000, 'y'));
    EXPECT_EQ(fs::file_size(wal), logSize);
    s.Save();
    // The database file alone now holds the value.
    fs::path copy = dir / "copy.db";
    fs::copy_file(file, copy);
    PrefStore c(copy);
    EXPECT_EQ(c.GetString("Order"), std::string(10000, 'y'));
}

TEST_F(PrefsTest, UnusableDatabaseIsMovedAsideAndAFreshStoreStarts) {
    // A valid database first, so the damaged case has real pages to break.
    auto validDb = [&] {
        PrefStore s(file);
        // 400 values of 200 bytes make about 80000 bytes, enough for the overwrite below to land
        // inside existing pages.
        for (int i = 0; i < 400; ++i) s.SetString("k" + std::to_string(i), std::string(200, 'v'));
        // Moves the rows out of the write-ahead log, so that the main file holds the pages to be
        // damaged.
        s.Save();
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"garbage bytes",
         [&] { std::ofstream(file, std::ios::binary) << std::string(4096, '\x5a') << "not a database"; }},
        {"damaged pages",
         [&] {
             validDb();
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             // Overwrites bytes 4196 to 12387. The header at the start stays intact, so the file
             // still looks like a database and the damage lies deeper.
             f.seekp(4096 + 100);
             f << std::string(8192, '\xff');
         }},
        {"a folder in the way", [&] { fs::create_directories(file / "sub"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.damage();
        std::uint64_t mark = eng::Log::next();
        {
            PrefStore s(file);
            EXPECT_TRUE(s.persistent());
            auto errors = errorsSince(mark);
            // One error per incident, and it must name the file.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
            EXPECT_EQ(asideFiles().size(), 1u);
            // k1 was in the damaged database; the default shows that the new store did not take
            // over old rows.
            EXPECT_EQ(s.GetInt("k1", -1), -1);
            s.SetInt("Fresh", 1);
        }
        PrefStore s(file);
        EXPECT_EQ(s.GetInt("Fresh"), 1);
    }
}

TEST_F(PrefsTest, AnUnusableStoreComesBackFromItsBackupOrLeavesWithItsWholeSet) {
    const std::vector<eng::PrefCompanion> set{"Skin.json", "Order.json"};
    struct Case {
        const char* name;
        bool backup;
        bool storeMissing;  // else damaged
    };
    const Case cases[] = {
        {"damaged, backup kept", true, false},
        {"missing, backup kept", true, true},
        {"damaged, no backup", false, false},
        {"missing, no backup", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            PrefStore s(file, set);
            s.SetInt("LevelIndex", 7);
            ASSERT_EQ(s.Backup(), eng::BackupResult::Taken);
            PrefStore::Transaction t(s);
            s.SetInt("LevelIndex", 8);
            EXPECT_EQ(s.Backup(), eng::BackupResult::Refused) << "never a half-written group";
            t.Commit();
        }
        std::ofstream(dir / "Skin.json") << "pieces";
        std::ofstream(dir / "Skin.json.bak") << "older pieces";
        if (!c.backup) fs::remove(file.string() + ".backup");
        fs::remove(file.string() + "-wal");
        if (c.storeMissing)
            fs::remove(file);
        else
            std::ofstream(file, std::ios::trunc) << "no longer a database";

        PrefStore s(file, set);
        ASSERT_TRUE(s.persistent());
        if (c.backup) {
            EXPECT_EQ(s.GetInt("LevelIndex"), 7) << "only what came after the backup is lost";
            EXPECT_TRUE(fs::exists(dir / "Skin.json"));
            continue;
        }
        EXPECT_FALSE(s.HasKey("LevelIndex"));
        EXPECT_FALSE(fs::exists(dir / "Skin.json")) << "a fresh store must not meet the old files";
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("unusable-", 0) == 0) aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(fs::exists(aside[0] / "Skin.json"));
        EXPECT_TRUE(fs::exists(aside[0] / "Skin.json.bak")) << "its last good version goes with it";
        EXPECT_EQ(asideFiles().size(), c.storeMissing ? 0u : 1u);
    }
}

TEST_F(PrefsTest, AStoreThatCannotBeCreatedLivesInMemory) {
    fs::path blocked = dir / "file-not-folder";
    std::ofstream(blocked) << "x";
    std::uint64_t mark = eng::Log::next();
    // The parent is a regular file, so neither the folder nor the database can be created.
    PrefStore s(blocked / "prefs.db");
    EXPECT_FALSE(s.persistent());
    EXPECT_FALSE(errorsSince(mark).empty());
    s.SetInt("A", 1);
    {
        PrefStore::Transaction t(s);
        s.SetInt("A", 2);
    }
    // Rollback must work in memory too: the uncommitted 2 goes back to 1.
    EXPECT_EQ(s.GetInt("A"), 1);
    // Must be harmless when there is no file behind the store.
    s.Save();
}

TEST_F(PrefsTest, FacadeServesTheOpenStoreAndDefaultsAfterClose) {
    eng::Prefs::open(file);
    eng::Prefs::SetInt("LevelIndex", 4);
    {
        // The facade writes to the same store that this transaction covers, so dropping it undoes
        // the static SetInt: 5 goes back to 4.
        eng::Prefs::Transaction t(eng::Prefs::store());
        eng::Prefs::SetInt("LevelIndex", 5);
    }
    EXPECT_EQ(eng::Prefs::GetInt("LevelIndex"), 4);
    eng::Prefs::open(file);  // reopening the open file must not lock itself out
    EXPECT_TRUE(eng::Prefs::store().persistent());
    EXPECT_EQ(eng::Prefs::GetInt("LevelIndex"), 4);
    eng::Prefs::close();
    // After close the facade still answers, but from a store without a file, so the saved 4 is not
    // visible.
    EXPECT_EQ(eng::Prefs::GetInt("LevelIndex", -1), -1);
    EXPECT_FALSE(eng::Prefs::store().persistent());
    // Closing twice must be accepted.
    eng::Prefs::close();
}

// Runs `sql` on the closed store file, as another program (or a lost log) would change it.
void rawExec(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(h);
}

TEST_F(PrefsTest, AStoreWithoutTheRowsItsFilesProveIsDamaged) {
    const std::vector<eng::PrefCompanion> set{{"Skin.json", "FirstRun"}, {"Order.json", "OrderInit"}};
    struct Case {
        const char* name;
        const char* lost;        // rows taken from the store
        const char* backupLost;  // rows taken from the backup too ("" = it keeps them; null = no backup)
        bool restored;           // the backup takes the store's place
        std::vector<std::string> missing;  // what the store still lacks
    };
    const std::vector<Case> cases{
        {"all rows lost, backup whole", "DELETE FROM prefs", "", true, {}},
        {"all rows lost, backup lost them too",
         "DELETE FROM prefs",
         "DELETE FROM prefs",
         false,
         {"FirstRun", "OrderInit"}},
        {"all rows lost, no backup", "DELETE FROM prefs", nullptr, false, {"FirstRun", "OrderInit"}},
        {"only FirstRun lost", "DELETE FROM prefs WHERE key = 'FirstRun'", nullptr, false, {"FirstRun"}},
        {"only OrderInit lost, backup whole", "DELETE FROM prefs WHERE key = 'OrderInit'", "", true, {}},
        {"other rows lost", "DELETE FROM prefs WHERE key = 'MoneyCount'", nullptr, false, {}},
    };
    const fs::path backup = file.string() + ".backup";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            PrefStore s(file, set);
            s.SetInt("FirstRun", 0);
            s.SetInt("OrderInit", 1);
            s.SetFloat("MoneyCount", 37.5f);
            ASSERT_EQ(s.Backup(), eng::BackupResult::Taken);
        }
        std::ofstream(dir / "Skin.json") << "pieces";
        std::ofstream(dir / "Order.json") << "orders";
        rawExec(file, c.lost);
        if (!c.backupLost)
            fs::remove(backup);
        else if (*c.backupLost)
            rawExec(backup, c.backupLost);
        const bool hadBackup = fs::exists(backup);
        const std::uint64_t mark = eng::Log::next();

        PrefStore s(file, set);
        ASSERT_TRUE(s.persistent());
        EXPECT_EQ(s.MissingRows(), c.missing);
        EXPECT_TRUE(fs::exists(dir / "Skin.json") && fs::exists(dir / "Order.json")) << "the files stay";
        EXPECT_EQ(asideFiles().size(), c.restored ? 1u : 0u);
        if (c.restored) {
            EXPECT_EQ(s.GetFloat("MoneyCount"), 37.5f);
        }
        EXPECT_EQ(errorsSince(mark).empty(), c.missing.empty() && !c.restored);
        if (c.missing.empty()) continue;
        // Nothing taken from a damaged store may replace the backup.
        const auto before = hadBackup ? fs::last_write_time(backup) : fs::file_time_type{};
        EXPECT_EQ(s.Backup(), eng::BackupResult::Refused);
        if (hadBackup) {
            EXPECT_EQ(fs::last_write_time(backup), before);
        }
        for (const auto& key : c.missing) s.SetInt(key, 0);
        EXPECT_EQ(s.Backup(), eng::BackupResult::Taken) << "whole again";
    }
}

TEST_F(PrefsTest, ABackupIsOnlyWrittenWhenTheStoreChanged) {
    PrefStore s(file);
    s.SetInt("LevelIndex", 1);
    EXPECT_EQ(s.Backup(), eng::BackupResult::Taken);
    EXPECT_EQ(s.Backup(), eng::BackupResult::Unchanged);
    s.SetInt("LevelIndex", 2);
    EXPECT_EQ(s.Backup(), eng::BackupResult::Taken);
    PrefStore copy(file.string() + ".backup");
    EXPECT_EQ(copy.GetInt("LevelIndex"), 2);
}

// A file of the set replaced by a link to a file elsewhere: the store never writes through it.
TEST_F(PrefsTest, NoFileOfTheStoreIsWrittenThroughALink) {
    const fs::path outside = dir / "outside";
    for (const char* linked : {"prefs.db", "prefs.db-wal", "prefs.db.backup", "prefs.db.backup.tmp"}) {
        SCOPED_TRACE(linked);
        fs::remove_all(dir);
        fs::create_directories(outside);
        {
            PrefStore s(file);
            s.SetInt("LevelIndex", 3);
            ASSERT_EQ(s.Backup(), eng::BackupResult::Taken);
        }
        // The target is a real store of someone else's, so that writing it would succeed.
        {
            PrefStore other(outside / "target.db");
            other.SetInt("Theirs", 1);
        }
        const fs::path link = dir / linked;
        fs::remove(link);
        fs::create_symlink(outside / "target.db", link);
        const auto before = fs::file_size(outside / "target.db");
        const auto stamp = fs::last_write_time(outside / "target.db");
        {
            PrefStore s(file);
            EXPECT_TRUE(s.persistent());
            s.SetInt("LevelIndex", 4);
            s.Save();
            s.Backup();
        }
        EXPECT_EQ(fs::file_size(outside / "target.db"), before);
        EXPECT_EQ(fs::last_write_time(outside / "target.db"), stamp);
        PrefStore theirs(outside / "target.db");
        EXPECT_FALSE(theirs.HasKey("LevelIndex"));
    }
}

}  // namespace
