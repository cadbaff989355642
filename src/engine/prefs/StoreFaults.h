#pragma once
// Faults for the preference store's files, for tests that must see what the player sees when
// the disk fills up or the process dies at a bad moment. A thin layer between SQLite and the
// operating system's files; it is installed only when one of these is set in the environment
// (or a test installs it), so normal play never goes through it:
//
//   ONEPATH_DISK_FULL_FLAG=<file>   while <file> exists every write fails as on a full disk
//   ONEPATH_KILL_AT_DURABLE=<n>     the process is killed (SIGKILL) at the n-th durable write,
//                                   i.e. when a commit's log has reached the OS and is about to
//                                   be synced: the commit survives, nothing after it runs
//
// Install before the store is opened: a database already open keeps its own file layer.

namespace eng::storefaults {

// Installs the layer when the environment asks for it; returns whether it is installed.
bool installFromEnvironment();
// Installs the layer unconditionally (tests). Idempotent.
void install();
// A full disk from now on (true) or until space returns (false); tests only.
void setDiskFull(bool full);
// Durable writes (syncs of a write-ahead log) seen so far through the layer.
int durableWrites();

}  // namespace eng::storefaults
