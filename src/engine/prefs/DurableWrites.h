#pragma once
// Every write that puts the player's data on disk passes here first: a preference commit, a
// store backup or checkpoint, a private file's temporary and its rename. Crash tests use it to
// stop the game at each one in turn: with ONEPATH_KILL_AT_WRITE=N in the environment the
// process dies of SIGKILL just before write N (counted from 1 at start-up), and with N = 0 it
// only logs each write with its number ("durable write N: what"). Unset, it costs a counter.

#include <filesystem>
#include <string_view>

namespace eng::durable {

void Point(std::string_view what);
int Count();  // writes passed so far in this run

// Syncs a folder, so that a rename into it is on disk too. Best effort: a folder that cannot be
// opened is left as it is.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace eng::durable
