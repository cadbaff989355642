#pragma once
// Every write that puts the player's data on disk passes here first: a preference commit, a
// store backup or checkpoint, a private file's temporary and its rename. Crash tests use it to
// stop the game at each one in turn: with ONEPATH_KILL_AT_WRITE=N in the environment the
// process dies of SIGKILL just before write N (counted from 1 at start-up), and with N = 0 it
// only logs each write with its number ("durable write N: what"). Unset, it costs a counter.
//
// The syncs and renames of the private files go through here as well, so that the store's fault
// layer (StoreFaults.h) can fail them or drop what a power loss would.

#include <filesystem>
#include <string_view>

namespace eng::durable {

void Point(std::string_view what);
int Count();  // writes passed so far in this run

// fdatasync of `fd`, the open file `file`. False with errno set when it failed.
bool DataSync(int fd, const std::filesystem::path& file);
// rename(2) of `from` over `to`. False with errno set when it failed.
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);

// Syncs a folder, so that a rename into it is on disk too. Best effort: a folder that cannot be
// opened is left as it is.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace eng::durable
