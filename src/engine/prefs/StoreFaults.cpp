#include "engine/prefs/StoreFaults.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "engine/prefs/PowerLoss.h"

namespace eng::storefaults {

namespace {

struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods io{};
    std::string fullFlag;  // a file whose existence means "disk full"
    std::string eioFlag;   // a file whose existence means "syncs and renames fail with EIO"
    std::atomic<bool> full{false};
    std::atomic<bool> eio{false};
    std::atomic<bool> renameEio{false};
    std::atomic<int> syncs{0};
    int killAt = 0;
};

State& state() {
    static State s;
    return s;
}

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // lives right after this struct
    bool wal;
    const char* name;  // SQLite keeps the name alive while the file is open; null for temporaries
};

sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

bool flagged(const std::string& flag) {
    struct stat st {};
    return !flag.empty() && ::stat(flag.c_str(), &st) == 0;
}

bool diskFull() {
    State& s = state();
    return s.full.load() || flagged(s.fullFlag);
}

bool ioError() {
    State& s = state();
    return s.eio.load() || flagged(s.eioFlag);
}

int xClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    if (diskFull()) return SQLITE_FULL;
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    const File* file = reinterpret_cast<File*>(f);
    if (file->wal) {
        State& s = state();
        const int n = ++s.syncs;
        // The log is written; dying here leaves exactly this commit and what came before it.
        if (s.killAt > 0 && n == s.killAt) std::raise(SIGKILL);
    }
    if (file->name) powerloss::beforeSync();
    if (ioError()) return SQLITE_IOERR_FSYNC;
    const int rc = realOf(f)->pMethods->xSync(realOf(f), flags);
    if (rc == SQLITE_OK && file->name) powerloss::fileSynced(file->name);
    return rc;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file* f, int l) {
    return realOf(f)->pMethods->xLock(realOf(f), l);
}
int xUnlock(sqlite3_file* f, int l) {
    return realOf(f)->pMethods->xUnlock(realOf(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    return realOf(f)->pMethods->xShmMap(realOf(f), pg, sz, extend, p);
}
int xShmLock(sqlite3_file* f, int off, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), off, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int xShmUnmap(sqlite3_file* f, int del) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), del);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
    return realOf(f)->pMethods->xFetch(realOf(f), off, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return realOf(f)->pMethods->xUnfetch(realOf(f), off, p);
}

int xOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    State& s = state();
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->wal = (flags & SQLITE_OPEN_WAL) != 0;
    file->name = name;
    file->base.pMethods = nullptr;
    if (name) powerloss::track(name);
    int rc = s.real->xOpen(s.real, name, file->real, flags, outFlags);
    if (file->real->pMethods) file->base.pMethods = &s.io;
    (void)vfs;
    return rc;
}

void build(State& s) {
    s.real = sqlite3_vfs_find(nullptr);
    s.vfs = *s.real;
    s.vfs.zName = "onepath-faults";
    s.vfs.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
    s.vfs.xOpen = xOpen;
    s.vfs.pAppData = nullptr;
    // The remaining calls take the VFS itself; hand the real one through.
    s.vfs.xDelete = [](sqlite3_vfs*, const char* n, int sync) {
        const int rc = state().real->xDelete(state().real, n, sync);
        if (rc == SQLITE_OK) powerloss::fileDeleted(n);
        return rc;
    };
    s.vfs.xAccess = [](sqlite3_vfs*, const char* n, int flags, int* out) {
        return state().real->xAccess(state().real, n, flags, out);
    };
    s.vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
        return state().real->xFullPathname(state().real, n, size, out);
    };
    s.vfs.xDlOpen = [](sqlite3_vfs*, const char* n) { return state().real->xDlOpen(state().real, n); };
    s.vfs.xDlError = [](sqlite3_vfs*, int n, char* out) { state().real->xDlError(state().real, n, out); };
    s.vfs.xDlSym = [](sqlite3_vfs*, void* h, const char* n) {
        return state().real->xDlSym(state().real, h, n);
    };
    s.vfs.xDlClose = [](sqlite3_vfs*, void* h) { state().real->xDlClose(state().real, h); };
    s.vfs.xRandomness = [](sqlite3_vfs*, int n, char* out) {
        return state().real->xRandomness(state().real, n, out);
    };
    s.vfs.xSleep = [](sqlite3_vfs*, int us) { return state().real->xSleep(state().real, us); };
    s.vfs.xCurrentTime = [](sqlite3_vfs*, double* t) { return state().real->xCurrentTime(state().real, t); };
    s.vfs.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
        return state().real->xGetLastError(state().real, n, out);
    };
    s.vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) {
        return state().real->xCurrentTimeInt64(state().real, t);
    };
    s.vfs.xSetSystemCall = nullptr;
    s.vfs.xGetSystemCall = nullptr;
    s.vfs.xNextSystemCall = nullptr;

    s.io.iVersion = 3;
    s.io.xClose = xClose;
    s.io.xRead = xRead;
    s.io.xWrite = xWrite;
    s.io.xTruncate = xTruncate;
    s.io.xSync = xSync;
    s.io.xFileSize = xFileSize;
    s.io.xLock = xLock;
    s.io.xUnlock = xUnlock;
    s.io.xCheckReservedLock = xCheckReservedLock;
    s.io.xFileControl = xFileControl;
    s.io.xSectorSize = xSectorSize;
    s.io.xDeviceCharacteristics = xDeviceCharacteristics;
    s.io.xShmMap = xShmMap;
    s.io.xShmLock = xShmLock;
    s.io.xShmBarrier = xShmBarrier;
    s.io.xShmUnmap = xShmUnmap;
    s.io.xFetch = xFetch;
    s.io.xUnfetch = xUnfetch;
}

}  // namespace

void install() {
    State& s = state();
    // A non-null real marks the wrapper as installed, which makes repeated calls harmless.
    if (s.real) return;
    sqlite3_initialize();
    build(s);
    sqlite3_vfs_register(&s.vfs, 1);
}

bool installFromEnvironment() {
    auto env = [](const char* name) -> const char* {
        const char* v = std::getenv(name);
        return v && *v ? v : nullptr;
    };
    const char* flag = env("ONEPATH_DISK_FULL_FLAG");
    const char* eio = env("ONEPATH_EIO_FLAG");
    const char* kill = env("ONEPATH_KILL_AT_DURABLE");
    const char* power = env("ONEPATH_POWER_LOSS_AT");
    if (!flag && !eio && !kill && !power) return state().real != nullptr;
    install();
    if (flag) state().fullFlag = flag;
    if (eio) state().eioFlag = eio;
    if (kill) state().killAt = std::atoi(kill);
    if (power) powerloss::start(std::atoi(power));
    return true;
}

void setDiskFull(bool full) {
    state().full = full;
}

void setIoError(bool failing) {
    state().eio = failing;
}

void setRenameError(bool failing) {
    state().renameEio = failing;
}

void recordPowerLoss(int cutAt) {
    install();
    powerloss::start(cutAt);
}

int saveSetSyncs() {
    return powerloss::syncs();
}

void cutPower() {
    powerloss::cut();
}

namespace detail {

// The layer's flags only count once it is installed; without it these cost two loads.
int beforeFileSync(const std::filesystem::path& file) {
    if (!state().real) return 0;
    powerloss::trackNew(file);
    powerloss::beforeSync();
    if (ioError()) return EIO;
    if (diskFull()) return ENOSPC;
    return 0;
}

void afterFileSync(const std::filesystem::path& file) {
    powerloss::fileSynced(file);
}

int beforeRename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!state().real) return 0;
    if (ioError() || state().renameEio.load()) return EIO;
    powerloss::track(from);
    powerloss::track(to);
    return 0;
}

void afterRename(const std::filesystem::path& from, const std::filesystem::path& to) {
    powerloss::renamed(from, to);
}

int beforeFolderSync(const std::filesystem::path&) {
    if (!state().real) return 0;
    powerloss::beforeSync();
    return ioError() ? EIO : 0;
}

void afterFolderSync(const std::filesystem::path& folder) {
    powerloss::folderSynced(folder);
}

}  // namespace detail

// Counts log syncs attempted since the process started, whether or not the real sync succeeded;
// stays 0 without the wrapper.
int durableWrites() {
    return state().syncs.load();
}

}  // namespace eng::storefaults
