// The player's save set (preferences, "Skin.json", "Order.json") against the ways a desktop
// loses it: a second game on the same folder, a damaged preference store, a read-only folder
// and a quit signal.

#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "common/crypto/PrivateFileCodec.h"
#include "e2e/GameClient.h"

namespace {

using namespace e2e;

using Files = std::map<std::string, std::string>;  // path under the folder -> bytes

// A file that cannot be opened reads as an empty string, so callers that care check for existence
// first.
std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Directories are entered as "<dir>", so an empty folder that appears or vanishes also makes two
// snapshots differ.
Files snapshot(const fs::path& dir) {
    Files out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        out[fs::relative(e.path(), dir).string()] = e.is_regular_file() ? bytes(e.path()) : "<dir>";
    return out;
}

// Writes the file in place, so it is meant for a folder on which no game is running.
void writePrivate(const fs::path& file, const std::string& json) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << op::PrivateFileCodec::Encode(json);
}
Json readPrivate(const fs::path& file) {
    return Json::parse(op::PrivateFileCodec::Decode(bytes(file)));
}

// The player's pieces and order, as the files hold them.
const char* kSkin = R"({"mlPiecesSkin":[241,12.5,0,3]})";
const char* kOrders =
    R"({"orderItems":[{"orderState":3,"gameType":0,"money":50,"cashOutTimer":1,"progressingRanking":4321}]})";

// A data folder whose store knows the player (past the first run, with a balance) and whose
// private files hold the player's pieces and order.
void playerFolder(GameClient& g, float balance) {
    // A real run creates the store, so its schema and its backup come from the game and not from
    // the test.
    ASSERT_TRUE(g.start());
    ASSERT_TRUE(g.toBoard());
    for (const Json& a :
         g.send(std::vector<Json>{setInt("FirstGreenGift", 1), setFloat("MoneyCount", balance)}))
        ASSERT_EQ(field(a, "ok"), true) << a.dump();
    ASSERT_EQ(g.quit(), 0);  // the quit's saves take the store's backup, balance included
    // Written after the quit because a quitting game saves its own pieces and would replace these.
    writePrivate(g.root() / "data/Skin.json", kSkin);
    writePrivate(g.root() / "data/Order.json", kOrders);
}

// A failed ASSERT here leaves this helper alone; the calling test carries on with its next
// statement.
void expectPlayersFiles(const fs::path& dir) {
    ASSERT_TRUE(fs::exists(dir / "Skin.json")) << dir;
    ASSERT_TRUE(fs::exists(dir / "Order.json")) << dir;
    EXPECT_EQ(readPrivate(dir / "Skin.json")["mlPiecesSkin"][0], 241) << dir;
    EXPECT_EQ(readPrivate(dir / "Order.json")["orderItems"][0]["money"], 50) << dir;
}

// The onepath process the client runs (its only child).
pid_t gamePid() {
    // The kernel lists children per thread, and the thread whose id equals the process id is the
    // main one, so the game must have been started from there. With no child listed, pid keeps -1,
    // which the caller rejects.
    std::ifstream children("/proc/self/task/" + std::to_string(::getpid()) + "/children");
    pid_t pid = -1;
    children >> pid;
    return pid;
}

TEST(SaveSetE2E, ASecondGameOnTheFolderRefusesAndWritesNothing) {
    GameClient first("second_instance");
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.toBoard());
    first.send(setFloat("MoneyCount", 12.5f));
    const fs::path data = first.root() / "data";
    // Taken after the balance was set, so that the comparison covers a folder with real progress
    // in it.
    Files before = snapshot(data);

    const char* game = std::getenv("ONEPATH_GAME");  // as the client picks it
    // A variable that is set but empty counts as unset and falls back to the built binary.
    const std::string exe =
        game && *game ? std::string(game) : (fs::path(ONEPATH_BINARY_DIR) / "src/app/onepath").string();
    // Lies beside the data folder, not in it, so the captured error output cannot show up as a
    // change in the snapshots.
    const fs::path err = first.root() / "second.txt";
    const std::string line = exe + " --headless --automation --lang en --data-dir " + data.string() +
                             " --assets " + ONEPATH_SOURCE_DIR + "/assets </dev/null >/dev/null 2>" +
                             err.string();
    const int status = std::system(line.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 3 comes back as
    // 768, hence the macros.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    const std::string said = bytes(err);
    EXPECT_NE(said.find("already running"), std::string::npos) << said;

    // The first game's own log may still be flushing its last lines; the second adds none to it.
    Files after = snapshot(data);
    // The prefix test drops the "logs" entry itself as well as the files below it. The log is
    // checked on its own afterwards, for the refusal message.
    for (Files* f : {&before, &after})
        std::erase_if(*f, [](const auto& e) { return e.first.rfind("logs", 0) == 0; });
    EXPECT_EQ(after, before) << "the first game's files changed";
    EXPECT_EQ(bytes(data / "logs" / "onepath.log").find("already running"), std::string::npos);
    // The first game must still answer and hold its balance after the second one has come and
    // gone.
    Json still = first.send(cmd("prefs"));
    EXPECT_EQ(money(still), 12.5f);
    EXPECT_EQ(first.quit(), 0);
}

// Runs SQL on the store file `db` as an outside program would.
void runSql(const fs::path& db, const char* text) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, text, nullptr, nullptr, nullptr), SQLITE_OK) << text;
    sqlite3_close(h);
}

TEST(SaveSetE2E, ADamagedStoreNeverCostsThePiecesOrOrders) {
    const auto truncate = [](const fs::path& db) { fs::resize_file(db, fs::file_size(db) / 2 + 100); };
    const auto sql = [](const fs::path& db, const char* text) {
        fs::remove(db);
        runSql(db, text);
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Case> cases{
        {"truncated", truncate},
        {"random bytes",
         [](const fs::path& db) {
             std::string junk(8192, '\0');
             for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919 + 13) % 251);
             std::ofstream(db, std::ios::binary | std::ios::trunc) << junk;
         }},
        {"empty", [](const fs::path& db) { std::ofstream(db, std::ios::trunc); }},
        {"someone else's schema", [&](const fs::path& db) { sql(db, "CREATE TABLE notes(id, body);"); }},
        {"a directory",
         [](const fs::path& db) {
             fs::remove(db);
             fs::create_directory(db);
         }},
        {"the table without its value column",
         [&](const fs::path& db) {
             sql(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL);");
         }},
    };
    for (const bool withBackup : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withBackup ? ", backup kept" : ", no backup"));
            GameClient g("damaged_store");
            playerFolder(g, 37.5f);
            const fs::path data = g.root() / "data";
            const Files set{{"Skin.json", bytes(data / "Skin.json")},
                            {"Order.json", bytes(data / "Order.json")}};
            if (!withBackup) fs::remove(data / "prefs.db.backup");
            ASSERT_EQ(fs::exists(data / "prefs.db.backup"), withBackup);
            fs::remove(data / "prefs.db-wal");
            c.damage(data / "prefs.db");

            ASSERT_TRUE(g.start());
            ASSERT_TRUE(g.toBoard());
            const Json prefs = g.send(cmd("prefs"));
            const Json log = g.send(cmd("log", {{"since", 0}}));
            ASSERT_EQ(g.quit(), 0);
            if (withBackup) {
                EXPECT_EQ(money(prefs), 37.5f) << "the backup came back";
                EXPECT_TRUE(logHas(log, "restored the last good backup"));
                expectPlayersFiles(data);
            } else {
                EXPECT_TRUE(logHas(log, "has no usable backup; the save set"));
                std::vector<fs::path> aside;
                for (const auto& e : fs::directory_iterator(data))
                    if (e.path().filename().string().rfind("unusable-", 0) == 0) aside.push_back(e.path());
                ASSERT_EQ(aside.size(), 1u) << "one folder holds the set";
                for (const auto& [name, content] : set) EXPECT_EQ(bytes(aside[0] / name), content) << name;
            }
        }
    }
}

// A store that opens but lost rows (a lost log takes every commit never checkpointed): the
// player's files stay, and the welcome gift is not paid a second time.
TEST(SaveSetE2E, AStoreWithoutRowsKeepsThePlayersFilesAndPaysNoSecondGift) {
    const auto sql = runSql;
    struct Case {
        const char* name;
        const char* lost;
        const char* backup;  // what the backup loses: null = no backup, "" = nothing
        bool restored;
    };
    const Case cases[] = {
        {"every row lost, the backup whole", "DELETE FROM prefs", "", true},
        {"every row lost, the backup too", "DELETE FROM prefs", "DELETE FROM prefs", false},
        {"every row lost, no backup", "DELETE FROM prefs", nullptr, false},
        {"only FirstRun lost, no backup", "DELETE FROM prefs WHERE key = 'FirstRun'", nullptr, false},
        {"only OrderInit lost, no backup", "DELETE FROM prefs WHERE key = 'OrderInit'", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameClient g("store_without_rows");
        playerFolder(g, 37.5f);
        const fs::path data = g.root() / "data";
        sql(data / "prefs.db", c.lost);
        if (!c.backup)
            fs::remove(data / "prefs.db.backup");
        else if (*c.backup)
            sql(data / "prefs.db.backup", c.backup);

        ASSERT_TRUE(g.start());
        ASSERT_TRUE(g.toBoard());
        const Json prefs = g.send(cmd("prefs"));
        const Json log = g.send(cmd("log", {{"since", 0}}));
        ASSERT_EQ(g.quit(), 0);
        expectPlayersFiles(data);
        EXPECT_TRUE(logHas(log, "that its save set proves existed"));
        EXPECT_EQ(pref(prefs, "FirstGreenGift"), 1) << "the welcome gift counts as taken";
        if (c.restored)
            EXPECT_EQ(money(prefs), 37.5f) << "the backup came back";
        else if (std::string_view(c.lost) == "DELETE FROM prefs")
            EXPECT_LT(money(prefs), 8000.f) << "no second welcome gift";
        else
            EXPECT_EQ(money(prefs), 37.5f) << "only the lost row changed";
    }
}

// The folder made read-only for this test process and the game it starts: a read-only bind
// mount in a mount namespace of our own (root writes through permissions), or permissions.
class ReadOnly {
public:
    // The constructor reports failure through ok() instead of throwing, so the test can skip where
    // mounting is not permitted.
    explicit ReadOnly(const fs::path& dir) : dir_(dir) {
        if (::geteuid() != 0) {
            // Changes the folder's own mode and not that of its files: entries can no longer be
            // created, renamed or deleted in it.
            fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            ok_ = true;
            return;
        }
        // From here on mounts belong to a private namespace, which a game started later inherits.
        if (::unshare(CLONE_NEWNS) != 0) return;
        // Mount events may be shared between namespaces; making the whole tree private first keeps
        // the bind below from reaching the rest of the system.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
        // Binding the folder onto itself turns it into a mount point, which can then be made
        // read-only without touching the file system around it.
        if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
        mounted_ = true;
        // Linux ignores the read-only flag on the first bind call, so it takes this remount. If it
        // fails, mounted_ is already true and the destructor still undoes the bind.
        ok_ = ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnly() {
        if (mounted_) ::umount(dir_.c_str());
        if (::geteuid() != 0) fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
    }
    bool ok() const { return ok_; }

private:
    fs::path dir_;
    bool ok_ = false, mounted_ = false;
};

TEST(SaveSetE2E, AReadOnlyFolderPlaysWithTheSavedProgress) {
    GameClient g("read_only");
    playerFolder(g, 42.f);
    const fs::path data = g.root() / "data";
    // Logs must not need the folder either: the previous run's log stays as it is.
    Files before = snapshot(data);
    // Declared after the client, so it is destroyed first and the folder is writable again by the
    // time the client goes away. It must also precede the start, or the game would not inherit the
    // mount.
    ReadOnly ro(data);
    if (!ro.ok())
        GTEST_SKIP() << "running as root without the right to mount: a read-only folder cannot be made here";

    ASSERT_TRUE(g.start());
    ASSERT_TRUE(g.toBoard()) << "the game plays on";
    const Json prefs = g.send(cmd("prefs"));
    const Json shown = g.send(find("**/TitlePanel60/@moneyBtn/Amount"));
    // Gives the game something new to save; the final snapshot shows that 99 never reached the
    // disk.
    g.send(setFloat("MoneyCount", 99.f));
    // Asked from the running game, since the log file in the folder cannot receive these lines.
    const Json log = g.send(cmd("log", {{"since", 0}}));
    EXPECT_EQ(g.quit(), 0);

    EXPECT_EQ(money(prefs), 42.f);
    EXPECT_EQ(pref(prefs, "FirstRun"), 0) << "not a fresh install";
    EXPECT_EQ(field(firstNode(shown), "text"), "42") << "the title bar shows the real balance";
    int warnings = 0;
    for (const auto& l : field(log, "lines"))
        if (l["text"].get<std::string>().find("cannot be saved") != std::string::npos) ++warnings;
    // The changed balance and the quit must not repeat the warning.
    EXPECT_EQ(warnings, 1) << "warned once";
    // Unlike the test with a second game, this comparison includes the logs, and it is made after
    // the quit has had its chance to save.
    EXPECT_EQ(snapshot(data), before);
}

TEST(SaveSetE2E, AQuitSignalSavesLikeAQuit) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        GameClient g("quit_signal");
        ASSERT_TRUE(g.start());
        ASSERT_TRUE(g.toBoard());
        const fs::path skin = g.root() / "data/Skin.json";
        // A fresh install writes its pieces when it goes away, not before.
        ASSERT_FALSE(fs::exists(skin));
        const pid_t pid = gamePid();
        // Guards the kill below: a pid of -1 would signal every process this user may signal, and
        // 0 the test's own process group.
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, sig), 0);
        // The signal has already been sent, so this collects the exit code; a process ended by the
        // signal's default action would not have exited with 0.
        EXPECT_EQ(g.quit(), 0) << "the game ended through its quit";
        EXPECT_TRUE(fs::exists(skin)) << "the quit saved the pieces";
        const std::string log = bytes(g.root() / "data/logs/onepath.log");
        EXPECT_NE(log.find("quit requested by signal " + std::to_string(sig)), std::string::npos);
        EXPECT_NE(log.find("application quit"), std::string::npos);
    }
}

}  // namespace
