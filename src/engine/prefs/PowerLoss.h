#pragma once
// The power-loss recorder behind StoreFaults.h: what each file of the save set holds on disk as
// of its last sync, and the renames still waiting for their folder's sync. Main thread only, like
// the store.

#include <filesystem>

namespace eng::storefaults::powerloss {

void start(int cutAt);
bool recording();
int syncs();

// A file of the save set is about to be written for the first time: what it holds now is durable.
void track(const std::filesystem::path& file);
// A file made since recording began (a private file's temporary): nothing of it is durable yet.
void trackNew(const std::filesystem::path& file);
// Counts a sync; at the chosen one the power goes (the files are put back and the process dies).
void beforeSync();
void fileSynced(const std::filesystem::path& file);
void fileDeleted(const std::filesystem::path& file);
// Call with both files tracked before the rename.
void renamed(const std::filesystem::path& from, const std::filesystem::path& to);
void folderSynced(const std::filesystem::path& folder);

void cut();

}  // namespace eng::storefaults::powerloss
