#pragma once
// The preference store: typed int / float / string values by key, on SQLite (WAL) in the data
// folder. Every set is committed at once (it survives a kill of the process); Save() makes
// everything durable against power loss. A Transaction groups several sets into one commit.
// Reading a key that is absent, or stored with another type, returns the default given.
//
// The store and its companion files (the private files saved beside it) are one save set. A
// last-good copy of the store (<file>.backup, SQLite's online backup) is taken at quiet points
// (Backup()). A store that cannot be used (not a database, corrupt, empty, someone else's
// schema, a directory) is moved aside (<file>.broken-<stamp>) and the backup takes its place;
// with no usable backup the whole set (the companions with their "<name>.bak" copies) is moved
// into one folder "unusable-<stamp>" and a fresh store starts, so fresh values never overwrite
// the player's files. A missing store beside existing companions is treated the same way. A
// store that opens but lacks a row its companion proves existed (the companion's key) is damaged
// too: the backup takes its place when it holds those rows; else the store stays as it is
// (MissingRows() names what is gone) and no backup is taken from it until the rows are back. A
// read-only folder gives a store that holds the saved values but keeps changes in memory
// (SavesAllowed() false). One process owns the file
// while a store has it open: a second store on the same file keeps its values in memory only,
// with an error line, and leaves the file alone. No file of the set is ever written through a
// symbolic link. Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class PrefType { Int, Float, String };

class PrefStore;
namespace detail {
bool execForTest(PrefStore& store, const char* sql);
}

// A file of the save set beside the store and, when one exists, the key whose row is written
// before that file ever is: the file's presence proves the row existed.
struct PrefCompanion {
    PrefCompanion(std::string name, std::string provenKey = {})
        : file(std::move(name)), key(std::move(provenKey)) {}
    PrefCompanion(const char* name) : file(name) {}  // NOLINT(google-explicit-constructor)
    std::string file;
    std::string key;
};

// How Backup() went.
enum class BackupResult {
    Taken,      // copied now (the backup and the folder are synced)
    Unchanged,  // the backup already holds every commit: nothing written
    Refused,    // not taken: inside a transaction, no database, or rows are missing
    Failed,     // the copy could not be written (error line)
};

struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class PrefStore {
public:
    // Opens `file` (its folder is created). Never fails: an unusable file is moved aside and a
    // fresh store takes its place; if even that fails the store lives in memory only.
    // `companions`: file names in the same folder that belong to the save set.
    explicit PrefStore(const std::filesystem::path& file, std::vector<PrefCompanion> companions = {});
    // An in-memory store (tests, and the fallback above).
    PrefStore();
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    std::optional<PrefType> TypeOf(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    void Save();

    // Copies the committed store to <file>.backup (atomically, synced) when it changed since the
    // last copy. Refused inside a transaction, without a database file, or while rows its
    // companions prove are missing (a damaged store must not replace a good copy).
    BackupResult Backup();
    // The keys whose rows are missing although their companion files exist (see above).
    std::vector<std::string> MissingRows() const;
    // The keys whose rows held a value that does not fit their type when the store was read
    // (they read as absent; a check may want to put a good value back).
    const std::vector<std::string>& UnreadableRows() const;
    // The values the backup holds, by key (empty without a readable backup). For checks that
    // want a last good value; the backup is only read.
    std::vector<PrefEntry> BackupValues() const;

    std::vector<PrefEntry> All() const;  // sorted by key
    const std::filesystem::path& file() const;
    bool persistent() const;  // false when only in memory
    // False when the store was asked for a file and only keeps values in memory: then nothing of
    // the save set may be written (the values may be a fresh store's, or the folder read-only).
    bool SavesAllowed() const;
    bool readOnly() const;  // the folder is read-only: values loaded, changes not saved

    // Groups the sets made while it lives into one commit. Destroyed without Commit() the
    // grouped sets are rolled back (in memory too). Transactions nest: only the outermost commits;
    // an inner one dropped uncommitted rolls back its own sets only. It must not outlive its
    // store, and Save() waits for the outermost commit.
    class Transaction {
    public:
        // `toDisk`: the commit also syncs the log, so the group survives a power loss as well
        // (a few milliseconds on a phone's flash; for payments and level advances). A group
        // with any such transaction inside commits that way.
        explicit Transaction(PrefStore& store, bool toDisk = false);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // False when the group could not be written (e.g. the disk is full): then none of its
        // sets remain, on disk or in memory, and an error line says so. Inner transactions
        // report true; their outermost one decides.
        bool Commit();

    private:
        PrefStore* store_;
        bool done_ = false;
        bool committed_ = false;
    };

    struct Impl;

private:
    friend bool detail::execForTest(PrefStore&, const char*);
    std::unique_ptr<Impl> impl_;
};

// The process-wide store the game uses (the engine's PlayerPrefs-like facade).
class Prefs {
public:
    static void open(const std::filesystem::path& file,
                     std::vector<PrefCompanion> companions = {});  // replaces the current store
    static void openInMemory();
    static void close();        // saves and drops the store; reads then give defaults
    static PrefStore& store();  // opens an in-memory store when none is open

    static int GetInt(std::string_view key, int defaultValue = 0) {
        return store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.f) {
        return store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return store().GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return store().HasKey(key); }
    static void SetInt(std::string_view key, int value) { store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { store().SetString(key, value); }
    static void DeleteKey(std::string_view key) { store().DeleteKey(key); }
    static void DeleteAll() { store().DeleteAll(); }
    static void Save() { store().Save(); }
    static BackupResult Backup() { return store().Backup(); }
    static bool SavesAllowed() { return store().SavesAllowed(); }

    using Transaction = PrefStore::Transaction;
};

}  // namespace eng
