#pragma once
// Faults for the save set's files, for tests that must see what the player sees when the disk
// fills up, a sync fails or the power goes at a bad moment. A thin layer between SQLite and the
// operating system's files, and hooks in the private files' durable writes (DurableWrites.h);
// it is installed only when one of these is set in the environment (or a test installs it), so
// normal play never goes through it:
//
//   ONEPATH_DISK_FULL_FLAG=<file>   while <file> exists every write of the store fails as on a
//                                   full disk, and so does the sync of a private file
//   ONEPATH_EIO_FLAG=<file>         while <file> exists every sync (store and private files) and
//                                   every rename of a private file fails with EIO
//   ONEPATH_KILL_AT_DURABLE=<n>     the process is killed (SIGKILL) at the n-th durable write,
//                                   i.e. when a commit's log has reached the OS and is about to
//                                   be synced: the commit survives, nothing after it runs
//   ONEPATH_POWER_LOSS_AT=<n>       the power goes at the n-th sync of the save set: whatever was
//                                   written but not synced is dropped, then the process dies
//
// The power-loss recorder keeps, for every file of the save set it has seen, the content that
// the last sync made durable (for a rename: the folder sync after it). A cut puts every such file
// back to that content, as the disk would hold it after a power loss.
//
// Install before the store is opened: a database already open keeps its own file layer.

#include <filesystem>

namespace eng::storefaults {

// Installs the layer when the environment asks for it; returns whether it is installed.
bool installFromEnvironment();
// Installs the layer unconditionally (tests). Idempotent.
void install();
// A full disk from now on (true) or until space returns (false); tests only.
void setDiskFull(bool full);
// Every sync and private-file rename fails with EIO from now on (true) or not (false); tests only.
void setIoError(bool failing);
// Only the private files' renames fail with EIO (true) or not (false); tests only.
void setRenameError(bool failing);
// Durable writes (syncs of a write-ahead log) seen so far through the layer.
int durableWrites();

// Starts recording for a power loss (installs the layer). With `cutAt` > 0 the power goes at the
// cutAt-th sync from now: instead of that sync, cutPower() and SIGKILL.
void recordPowerLoss(int cutAt = 0);
// Syncs of the save set since recording began.
int saveSetSyncs();
// Puts every recorded file back to its durable content (the process goes on; tests end it).
void cutPower();

// For DurableWrites.cpp: each before* returns 0 to go on or the errno the call must fail with.
namespace detail {
int beforeFileSync(const std::filesystem::path& file);
void afterFileSync(const std::filesystem::path& file);
int beforeRename(const std::filesystem::path& from, const std::filesystem::path& to);
void afterRename(const std::filesystem::path& from, const std::filesystem::path& to);
int beforeFolderSync(const std::filesystem::path& folder);
void afterFolderSync(const std::filesystem::path& folder);
}  // namespace detail

}  // namespace eng::storefaults
