#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <map>
#include <variant>

#include "engine/log/Log.h"
#include "engine/prefs/DurableWrites.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, float, std::string>;

PrefType typeOf(const Value& v) {
    return static_cast<PrefType>(v.index());
}

// One undo step of a transaction: the key and what it held before (nullopt = absent).
struct Undo {
    std::string key;
    std::optional<Value> before;
};

struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

using Rows = std::map<std::string, Value, std::less<>>;

// The log is folded into the database every this many pages (SQLite's default is 1000), and
// its file is cut back to the limit after a checkpoint only when it grew past it. The log
// therefore stops growing at its working size and is written from its start again after each
// checkpoint: a synced commit flushes its data, never also the size of a file that grew.
constexpr int kAutoCheckpointPages = 200;
constexpr int kJournalSizeLimit = 1024 * 1024;  // above 200 pages and their frame headers

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool isSymlink(const fs::path& p) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(p, ec));
}

// Reads every row of `db` into `into`; false when the table cannot be read to its end.
// `unreadable` (when given) collects the keys of rows whose value does not fit their type.
bool readRows(sqlite3* db, const fs::path& file, Rows& into, std::vector<std::string>* unreadable = nullptr) {
    Stmt all;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &all.s, nullptr) != SQLITE_OK)
        return false;
    int step;
    while ((step = sqlite3_step(all.s)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_blob(all.s, 0));
        std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(all.s, 0)));
        const int type = sqlite3_column_int(all.s, 1);
        const int held = sqlite3_column_type(all.s, 2);
        const bool fits = (type == 0 && held == SQLITE_INTEGER) ||
                          (type == 1 && (held == SQLITE_FLOAT || held == SQLITE_INTEGER)) ||
                          (type == 2 && (held == SQLITE_TEXT || held == SQLITE_BLOB));
        if (type >= 0 && type <= 2 && !fits) {
            // A damaged row must not read as a silent 0: say so, and let the reader's
            // default (or its own check) decide.
            static const char* kHeld[] = {"?", "an integer", "a real", "text", "a blob", "NULL"};
            static const char* kType[] = {"an int", "a float", "a string"};
            Log::errorf("Prefs: \"{}\" in {} holds {} where {} belongs; read as absent", key, file.string(),
                        kHeld[held >= 1 && held <= 5 ? held : 0], kType[type]);
            if (unreadable) unreadable->push_back(key);
            continue;
        }
        switch (type) {
            case 0:
                into[key] = sqlite3_column_int(all.s, 2);
                break;
            case 1:
                into[key] = static_cast<float>(sqlite3_column_double(all.s, 2));
                break;
            case 2: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_blob(all.s, 2));
                into[key] = std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(all.s, 2)));
                break;
            }
            default:
                break;  // a row of an unknown type is not ours: skip it
        }
    }
    return step == SQLITE_DONE;
}

PrefEntry entryOf(const std::string& key, const Value& v) {
    PrefEntry e;
    e.key = key;
    e.type = typeOf(v);
    if (const int* i = std::get_if<int>(&v))
        e.intValue = *i;
    else if (const float* f = std::get_if<float>(&v))
        e.floatValue = *f;
    else
        e.stringValue = std::get<std::string>(v);
    return e;
}

}  // namespace

struct PrefStore::Impl {
    fs::path file;
    sqlite3* db = nullptr;
    Rows cache;
    std::vector<std::string> unreadable;  // rows found damaged when the store was read
    // Counts the sets and deletes; a backup is only worth taking when it moved since the last one.
    std::uint64_t changes = 0;
    std::optional<std::uint64_t> backedUpAt;
    bool refusalLogged = false;  // said once until a backup is taken again

    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    int depth = 0;                   // open transactions
    bool groupFailed = false;        // a write inside the open transactions failed
    bool syncing = false;            // the open group was begun with synchronous=FULL
    bool groupToDisk = false;        // a to-disk transaction joined a group begun without it
    std::vector<std::size_t> marks;  // undo-log size at each transaction's start
    std::vector<Undo> undo;

    ~Impl() { closeDb(); }

    void closeDb() {
        for (sqlite3_stmt** s : {&upsert, &remove, &removeAll}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    bool exec(const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
        Log::errorf("Prefs: {} failed on {}: {}", sql, file.string(), msg ? msg : sqlite3_errmsg(db));
        sqlite3_free(msg);
        return false;
    }

    // Set by tryOpen(): whether the failure says the file itself is bad (then it is moved
    // aside) rather than, say, locked by another process (then it is left alone).
    bool fileIsBad = false;
    std::vector<PrefCompanion> companions;  // the files of the save set beside the store
    bool requestedFile = false;             // a file was asked for (not an in-memory store)
    bool readOnlyFolder = false;

    fs::path folder() const { return file.has_parent_path() ? file.parent_path() : fs::path("."); }
    fs::path sibling(const char* suffix) const {
        fs::path p = file;
        p += suffix;
        return p;
    }
    fs::path backupFile() const { return sibling(".backup"); }

    bool loadRows() {
        unreadable.clear();
        return readRows(db, file, cache, &unreadable);
    }

    // Opens the database at `path` and loads every row. On failure returns the reason and leaves
    // the store closed. `existed`: the file was there before (an existing file must already be
    // a preference store; only a new one gets the table).
    std::string tryOpen(const fs::path& path, bool existed) {
        fileIsBad = false;
        std::error_code ec;
        if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
        // SQLite refuses a linked store itself; its side files are opened by name, so a link
        // planted there goes (it is not ours, and writing through it would leave the folder).
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            fs::path side = path;
            side += suffix;
            if (isSymlink(side)) {
                Log::errorf("Prefs: {} is a symbolic link; removed, nothing is written through it",
                            side.string());
                fs::remove(side, ec);
            }
        }
        int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
        auto fail = [&](const char* what) {
            int code = db ? sqlite3_errcode(db) : rc;
            int primary = code & 0xff;
            fileIsBad = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN ||
                        primary == SQLITE_IOERR || primary == SQLITE_FORMAT;
            std::string reason = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
            closeDb();
            cache.clear();
            return reason;
        };
        auto bad = [&](std::string why) {
            closeDb();
            cache.clear();
            fileIsBad = true;
            return why;
        };
        if (rc != SQLITE_OK) return fail("cannot open");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 500);  // another instance closing down
        // One process owns the store: a second instance of the game must not interleave its
        // writes with ours, and skipping the shared-memory index makes every commit cheaper.
        if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("not a usable database");
        // Checked before anything is written, so that a file that is not ours stays as it was.
        {
            Stmt check;
            if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.s, nullptr) != SQLITE_OK)
                return fail("not a usable database");
            if (sqlite3_step(check.s) != SQLITE_ROW) return fail("integrity check failed");
            const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
            if (!first || std::string_view(first) != "ok") {
                std::string why = first ? first : "no answer";
                for (char& c : why)
                    if (c == '\n') c = ';';
                if (why.size() > 160) why = why.substr(0, 160) + "...";
                return bad("corrupt: " + why);
            }
        }
        if (existed) {
            Stmt shape;
            if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs LIMIT 0", -1, &shape.s, nullptr) !=
                SQLITE_OK)
                return bad(std::string("not a preference store: ") + sqlite3_errmsg(db));
        }
        // WAL + NORMAL: a commit is in the OS's hands at once (survives a killed process) without
        // an fsync per set; Save() checkpoints with syncs for power-loss durability.
        if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("not a usable database");
        if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("not a usable database");
        const std::string limit = fmt::format("PRAGMA journal_size_limit={}; PRAGMA wal_autocheckpoint={}",
                                              kJournalSizeLimit, kAutoCheckpointPages);
        if (sqlite3_exec(db, limit.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("not a usable database");
        if (sqlite3_exec(db,
                         "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
                         "type INTEGER NOT NULL, value) WITHOUT ROWID",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("cannot create the table");
        if (!loadRows()) return fail("cannot read");
        if (sqlite3_prepare_v3(db,
                               "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                               -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove,
                               nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(db, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &removeAll, nullptr) !=
                SQLITE_OK)
            return fail("cannot prepare");
        return {};
    }

    bool anyCompanion() const {
        for (const auto& c : companions)
            if (present(folder() / c.file)) return true;
        return false;
    }

    // The keys a present companion proves were written, absent from `rows`.
    std::vector<std::string> missingIn(const Rows& rows) const {
        std::vector<std::string> out;
        for (const auto& c : companions)
            if (!c.key.empty() && rows.find(c.key) == rows.end() && present(folder() / c.file))
                out.push_back(c.key);
        return out;
    }

    // The backup's rows, read without writing anything (nullopt: none, or unreadable).
    std::optional<Rows> backupRows() const {
        if (!present(backupFile())) return std::nullopt;
        sqlite3* h = nullptr;
        std::optional<Rows> rows;
        if (sqlite3_open_v2(backupFile().c_str(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) ==
            SQLITE_OK) {
            Rows r;
            if (readRows(h, backupFile(), r)) rows = std::move(r);
        }
        sqlite3_close_v2(h);
        return rows;
    }

    // A store that opened but lost rows its companions prove existed (what a lost log does to
    // commits never checkpointed) is damaged: its values must not start the player afresh beside
    // their files. The backup takes its place when it holds those rows; otherwise the store is
    // kept as it is, and the game decides what the missing rows mean.
    void checkShape(const std::string& when) {
        const std::vector<std::string> missing = missingIn(cache);
        if (missing.empty()) return;
        const auto backup = backupRows();
        if (!backup || !missingIn(*backup).empty()) {
            Log::errorf(
                "Prefs: preference database {} lacks the rows {} that its save set proves existed, and {}; "
                "the store and its files are kept as they are, and no backup is taken from it",
                file.string(), fmt::join(missing, ", "),
                backup ? "the backup lacks them too" : "there is no usable backup");
            return;
        }
        closeDb();
        cache.clear();
        const fs::path broken = sibling((".broken-" + when).c_str());
        std::string err, restoreWhy;
        if (moveStore(file, broken, err)) {
            if (restoreBackup(restoreWhy)) {
                Log::errorf(
                    "Prefs: preference database {} lacks the rows {} that its save set proves existed; moved "
                    "aside to {}, restored the last good backup {}",
                    file.string(), fmt::join(missing, ", "), broken.string(), backupFile().string());
                return;
            }
            moveStore(broken, file, err);
        }
        // The backup could not be put in place: go on with the store as it was.
        Log::errorf("Prefs: preference database {} lacks the rows {}; the backup could not replace it ({}{})",
                    file.string(), fmt::join(missing, ", "), err, restoreWhy);
        const std::string why = tryOpen(file, true);
        if (!why.empty())
            Log::errorf("Prefs: reopening {} failed ({}); preferences are kept in memory only", file.string(),
                        why);
    }

    static std::string stamp() {
        const auto now = std::chrono::system_clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        const std::time_t t = std::chrono::system_clock::to_time_t(now);
        std::tm utc{};
        gmtime_r(&t, &utc);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &utc);
        return fmt::format("{}.{:03}Z", buf, ms % 1000);
    }

    // Moves the store file and its WAL and shared-memory files to `to` (+ the same suffixes).
    static bool moveStore(const fs::path& from, const fs::path& to, std::string& err) {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec) {
            err = ec.message();
            return false;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path side = from, sideTo = to;
            side += suffix;
            sideTo += suffix;
            std::error_code ignored;
            if (present(side)) fs::rename(side, sideTo, ignored);
        }
        return true;
    }

    // The folder is read-only (EROFS answers even for root).
    bool folderReadOnly() const {
        if (::access(folder().c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES)) return true;
        return present(file) && ::access(file.c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES);
    }

    // Reads the saved values of a store in a folder we cannot write: a copy of the store (and
    // its WAL, which may hold the last commits) is opened elsewhere and dropped again.
    bool loadReadOnly() {
        std::error_code ec;
        const fs::path tmp = fs::temp_directory_path(ec) / fmt::format("onepath-ro-{}", ::getpid());
        for (const fs::path& source : {file, backupFile()}) {
            if (!present(source) || fs::is_directory(source, ec)) continue;
            fs::remove_all(tmp, ec);
            fs::create_directories(tmp, ec);
            const fs::path copy = tmp / "prefs.db";
            fs::copy_file(source, copy, ec);
            fs::path wal = source;
            wal += "-wal";
            fs::path walCopy = copy;
            walCopy += "-wal";
            std::error_code ignored;
            if (!ec && present(wal)) fs::copy_file(wal, walCopy, ignored);
            const bool ok = !ec && tryOpen(copy, true).empty();
            closeDb();  // the values stay in the cache; the copy goes
            fs::remove_all(tmp, ignored);
            if (ok) return true;
        }
        return false;
    }

    // Puts the backup in place of the (already moved) store and opens it.
    bool restoreBackup(std::string& why) {
        if (!present(backupFile())) {
            why = "no backup";
            return false;
        }
        std::error_code ec;
        fs::copy_file(backupFile(), file, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            why = "cannot copy the backup: " + ec.message();
            return false;
        }
        why = tryOpen(file, true);
        if (why.empty()) return true;
        why = "the backup is unusable too (" + why + ")";
        std::error_code ignored;
        fs::remove(file, ignored);
        for (const char* suffix : {"-wal", "-shm"}) fs::remove(sibling(suffix), ignored);
        return false;
    }

    // No usable store and nothing to restore: the whole set goes into one folder, so that a fresh
    // start cannot overwrite any of it.
    void moveSetAside(const std::string& why, const fs::path& brokenStore, const std::string& when) {
        const fs::path dir = folder() / ("unusable-" + when);
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::vector<std::string> moved;
        auto move = [&](const fs::path& from) {
            if (!present(from)) return;
            std::string err;
            if (moveStore(from, dir / from.filename(), err))
                moved.push_back(from.filename().string());
            else
                Log::errorf("Prefs: cannot move {} aside: {}", from.string(), err);
        };
        if (!brokenStore.empty()) move(brokenStore);
        move(backupFile());
        // A companion's last good version ("<name>.bak") belongs to the same set.
        for (const auto& c : companions) {
            move(folder() / c.file);
            move(folder() / (c.file + ".bak"));
        }
        Log::errorf(
            "Prefs: preference database {} is unusable ({}) and has no usable backup; the save set ({}) is "
            "moved to {}, starting afresh",
            file.string(), why, fmt::join(moved, ", "), dir.string());
    }

    void open() {
        requestedFile = true;
        if (folderReadOnly()) {
            readOnlyFolder = true;
            const bool loaded = loadReadOnly();
            Log::warningf("Prefs: the data folder {} is read-only: {}; progress made now cannot be saved",
                          folder().string(),
                          loaded ? "the saved progress is loaded" : "no saved progress could be read");
            return;
        }
        const bool existed = present(file);
        const std::string when = stamp();
        std::string why;
        if (!existed && anyCompanion()) {
            why = "missing beside its save set";
        } else {
            why = tryOpen(file, existed);
            if (why.empty()) {
                if (existed) checkShape(when);
                return;
            }
            if (!fileIsBad) {
                Log::errorf(
                    "Prefs: preference database {} cannot be used ({}); preferences are kept in memory only",
                    file.string(), why);
                return;
            }
            if (!existed) {
                Log::errorf(
                    "Prefs: preference database {} cannot be created ({}); preferences are kept in memory "
                    "only",
                    file.string(), why);
                return;
            }
        }
        // Keep the broken file for inspection and put the last good copy in its place.
        fs::path broken;
        if (existed) {
            broken = sibling((".broken-" + when).c_str());
            std::string err;
            if (!moveStore(file, broken, err)) {
                Log::errorf(
                    "Prefs: preference database {} is unusable ({}) and cannot be moved aside ({}); "
                    "preferences are kept in memory only",
                    file.string(), why, err);
                return;
            }
        }
        std::string restoreWhy;
        if (restoreBackup(restoreWhy)) {
            Log::errorf("Prefs: preference database {} is unusable ({}){}; restored the last good backup {}",
                        file.string(), why, existed ? ", moved aside to " + broken.string() : std::string(),
                        backupFile().string());
            return;
        }
        moveSetAside(why + "; " + restoreWhy, broken, when);
        why = tryOpen(file, false);
        if (!why.empty())
            Log::errorf(
                "Prefs: fresh preference database {} cannot be created ({}); preferences are kept in "
                "memory only",
                file.string(), why);
    }

    BackupResult backup() {
        if (!db || depth > 0) return BackupResult::Refused;
        if (backedUpAt == changes) return BackupResult::Unchanged;
        if (const auto missing = missingIn(cache); !missing.empty()) {
            if (!refusalLogged)
                Log::errorf(
                    "Prefs: no backup of {} taken: it lacks the rows {} that its save set proves existed",
                    file.string(), fmt::join(missing, ", "));
            refusalLogged = true;
            return BackupResult::Refused;
        }
        refusalLogged = false;
        durable::Point("preference backup");
        const fs::path target = backupFile();
        fs::path tmp = target;
        tmp += ".tmp";
        std::error_code ec;
        fs::remove(tmp, ec);
        sqlite3* dest = nullptr;
        bool ok = sqlite3_open_v2(tmp.c_str(), &dest,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                                  nullptr) == SQLITE_OK;
        // The copy is synced and renamed as a whole below: no journal of its own is needed.
        if (ok)
            ok = sqlite3_exec(dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                              nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_backup* b = sqlite3_backup_init(dest, "main", db, "main");
            ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
            if (sqlite3_backup_finish(b) != SQLITE_OK) ok = false;
        }
        const std::string err = dest ? sqlite3_errmsg(dest) : "cannot open";
        sqlite3_close_v2(dest);
        if (ok) {
            const int fd = ::open(tmp.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            ok = fd >= 0 && ::fdatasync(fd) == 0;
            if (fd >= 0) ::close(fd);
        }
        if (ok) {
            durable::Point("preference backup rename");
            ok = ::rename(tmp.c_str(), target.c_str()) == 0;
        }
        if (!ok) {
            Log::errorf("Prefs: backup of {} to {} failed: {}", file.string(), target.string(), err);
            fs::remove(tmp, ec);
            return BackupResult::Failed;
        }
        durable::SyncFolder(folder());
        backedUpAt = changes;
        return BackupResult::Taken;
    }

    void reportStep(sqlite3_stmt* s, std::string_view key) {
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            Log::errorf("Prefs: writing \"{}\" to {} failed: {}", key, file.string(), sqlite3_errmsg(db));
            if (depth > 0) groupFailed = true;
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

    // A group with a failed write is lost as a whole; its later writes must not reach the disk
    // (after a full disk SQLite may already have ended the transaction, so they would commit
    // on their own).
    bool writable() const { return db && !(depth > 0 && groupFailed); }

    void writeRow(std::string_view key, const Value& v) {
        if (!writable()) return;
        if (depth == 0) durable::Point("preference set");
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, static_cast<int>(v.index()));
        if (const int* i = std::get_if<int>(&v))
            sqlite3_bind_int(upsert, 3, *i);
        else if (const float* f = std::get_if<float>(&v))
            sqlite3_bind_double(upsert, 3, *f);
        else {
            const auto& s = std::get<std::string>(v);
            sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        reportStep(upsert, key);
    }

    void deleteRow(std::string_view key) {
        if (!writable()) return;
        if (depth == 0) durable::Point("preference delete");
        sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        reportStep(remove, key);
    }

    void remember(std::string_view key) {
        if (depth == 0) return;
        auto it = cache.find(key);
        undo.push_back(
            {std::string(key), it == cache.end() ? std::nullopt : std::optional<Value>(it->second)});
    }

    void set(std::string_view key, Value v) {
        ++changes;
        remember(key);
        writeRow(key, v);
        auto it = cache.find(key);
        if (it == cache.end())
            cache.emplace(std::string(key), std::move(v));
        else
            it->second = std::move(v);
    }

    const Value* find(std::string_view key) const {
        auto it = cache.find(key);
        return it == cache.end() ? nullptr : &it->second;
    }

    // Every other commit stays a plain write to the log, without a sync.
    // (Refused while SQLite still holds a failed transaction open: then the next group retries.)
    void endSyncing() {
        if (!db || sqlite3_get_autocommit(db) == 0) return;
        if (syncing && exec("PRAGMA synchronous=NORMAL")) syncing = false;
    }

    std::string savepoint(const char* verb) const { return std::string(verb) + " p" + std::to_string(depth); }

    void begin(bool toDisk) {
        // SQLite fixes the sync level when a transaction starts: only an outermost group can
        // ask for it; one joined later is made durable by a checkpoint after its commit.
        if (depth == 0 && db) {
            if (toDisk && !syncing)
                syncing = exec("PRAGMA synchronous=FULL");
            else if (!toDisk)
                endSyncing();
        }
        if (toDisk && !syncing) groupToDisk = true;
        ++depth;
        marks.push_back(undo.size());
        if (db) exec(savepoint("SAVEPOINT").c_str());
    }

    // False when the group could not be written: then nothing of it stays, on disk or in memory.
    bool commit() {
        if (depth == 1 && groupFailed) {
            Log::errorf("Prefs: a grouped write to {} failed; the whole group is rolled back", file.string());
            rollback();
            return false;
        }
        if (db && depth == 1) durable::Point("preference commit");
        const bool released = !db || exec(savepoint("RELEASE").c_str());
        if (depth == 1) {
            endSyncing();
            if (released && groupToDisk && db) {
                int frames = 0, done = 0;
                if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &done) !=
                    SQLITE_OK)
                    Log::errorf("Prefs: syncing {} failed: {}", file.string(), sqlite3_errmsg(db));
            }
        }
        if (!released) {
            if (depth == 1) {
                rollback();
                return false;
            }
            groupFailed = true;
        }
        marks.pop_back();
        --depth;
        if (depth == 0) {
            undo.clear();
            groupToDisk = false;
        }
        return true;
    }

    void rollback() {
        if (db && !sqlite3_get_autocommit(db)) {  // else SQLite has rolled it back already
            exec(savepoint("ROLLBACK TO").c_str());
            exec(savepoint("RELEASE").c_str());
        }
        std::size_t mark = marks.back();
        marks.pop_back();
        while (undo.size() > mark) {
            Undo& u = undo.back();
            if (u.before)
                cache.insert_or_assign(std::move(u.key), std::move(*u.before));
            else
                cache.erase(u.key);
            undo.pop_back();
        }
        --depth;
        if (depth == 0) {
            groupFailed = groupToDisk = false;
            endSyncing();
        }
    }
};

PrefStore::PrefStore(const fs::path& file, std::vector<PrefCompanion> companions)
    : impl_(std::make_unique<Impl>()) {
    impl_->file = file;
    impl_->companions = std::move(companions);
    impl_->open();
}

PrefStore::PrefStore() : impl_(std::make_unique<Impl>()) {}

PrefStore::~PrefStore() = default;

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = impl_->find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = impl_->find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = impl_->find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

bool PrefStore::HasKey(std::string_view key) const {
    return impl_->find(key) != nullptr;
}

std::optional<PrefType> PrefStore::TypeOf(std::string_view key) const {
    const Value* v = impl_->find(key);
    if (!v) return std::nullopt;
    return typeOf(*v);
}

void PrefStore::SetInt(std::string_view key, int value) {
    impl_->set(key, value);
}
void PrefStore::SetFloat(std::string_view key, float value) {
    impl_->set(key, value);
}
void PrefStore::SetString(std::string_view key, std::string_view value) {
    impl_->set(key, std::string(value));
}

void PrefStore::DeleteKey(std::string_view key) {
    if (!impl_->find(key)) return;
    ++impl_->changes;
    impl_->remember(key);
    impl_->deleteRow(key);
    impl_->cache.erase(impl_->cache.find(key));
}

void PrefStore::DeleteAll() {
    ++impl_->changes;
    if (impl_->depth > 0)
        for (const auto& [k, v] : impl_->cache) impl_->undo.push_back({k, v});
    if (impl_->writable()) {
        if (impl_->depth == 0) durable::Point("preference delete all");
        impl_->reportStep(impl_->removeAll, "*");
    }
    impl_->cache.clear();
}

void PrefStore::Save() {
    if (!impl_->db) return;
    if (impl_->depth > 0) {
        // A checkpoint cannot run inside our own open write; the outermost commit is still to come.
        Log::warning("Prefs: Save() called inside an open transaction; call it after the commit");
        return;
    }
    // Moves the WAL into the database file with fsyncs of both, so everything committed so far
    // survives a power loss. The next commit writes the log from its start again: its file keeps
    // its size (journal_size_limit cuts it back when it grew large), so a synced commit flushes
    // data, not a file that grew.
    int logFrames = 0, done = 0;
    durable::Point("preference checkpoint");
    int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_RESTART, &logFrames, &done);
    if (rc != SQLITE_OK)
        Log::errorf("Prefs: saving {} failed: {}", impl_->file.string(), sqlite3_errmsg(impl_->db));
}

std::vector<PrefEntry> PrefStore::All() const {
    std::vector<PrefEntry> out;
    out.reserve(impl_->cache.size());
    for (const auto& [k, v] : impl_->cache) out.push_back(entryOf(k, v));
    return out;
}

std::vector<std::string> PrefStore::MissingRows() const {
    if (!impl_->db) return {};
    return impl_->missingIn(impl_->cache);
}

const std::vector<std::string>& PrefStore::UnreadableRows() const {
    return impl_->unreadable;
}

std::vector<PrefEntry> PrefStore::BackupValues() const {
    std::vector<PrefEntry> out;
    if (!impl_->requestedFile) return out;
    if (const auto rows = impl_->backupRows())
        for (const auto& [k, v] : *rows) out.push_back(entryOf(k, v));
    return out;
}

const fs::path& PrefStore::file() const {
    return impl_->file;
}

bool PrefStore::persistent() const {
    return impl_->db != nullptr;
}

bool PrefStore::SavesAllowed() const {
    return !impl_->requestedFile || impl_->db != nullptr;
}

bool PrefStore::readOnly() const {
    return impl_->readOnlyFolder;
}

BackupResult PrefStore::Backup() {
    return impl_->backup();
}

PrefStore::Transaction::Transaction(PrefStore& store, bool toDisk) : store_(&store) {
    store_->impl_->begin(toDisk);
}

PrefStore::Transaction::~Transaction() {
    if (!done_) store_->impl_->rollback();
}

bool PrefStore::Transaction::Commit() {
    if (done_) return committed_;
    done_ = true;
    committed_ = store_->impl_->commit();
    return committed_;
}

namespace detail {
// Lets tests put the database into states that are hard to reach from outside (a full disk).
bool execForTest(PrefStore& store, const char* sql) {
    return store.impl_->db && store.impl_->exec(sql);
}
}  // namespace detail

namespace {
std::unique_ptr<PrefStore>& current() {
    static std::unique_ptr<PrefStore> store;
    return store;
}
}  // namespace

void Prefs::open(const fs::path& file, std::vector<PrefCompanion> companions) {
    close();  // first: the old store may hold this very file's lock
    current() = std::make_unique<PrefStore>(file, std::move(companions));
}

void Prefs::openInMemory() {
    close();
    current() = std::make_unique<PrefStore>();
}

void Prefs::close() {
    if (!current()) return;
    current()->Save();
    current().reset();
}

PrefStore& Prefs::store() {
    if (!current()) current() = std::make_unique<PrefStore>();
    return *current();
}

}  // namespace eng
