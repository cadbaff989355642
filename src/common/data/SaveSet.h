#pragma once
// The player's save set: the preference store and the private files saved beside it. They are
// read, kept and, when damaged, put aside together (the store's own rules are in Prefs.h).
// Helpers for the private files' side of it.

#include <filesystem>
#include <string>
#include <vector>

class SaveSet {
public:
    // Removes what a killed save left behind in `folder`: the temporaries of private files
    // ("Skin.json.tmp<pid>_<n>") and of the store backup. Only safe while this process owns the
    // folder (the instance lock). Returns how many went.
    static int RemoveStaleTemporaries(const std::filesystem::path& folder);

    // Renames an unreadable file to "<name>.corrupt-<UTC stamp>" (with "-2", "-3"... when that
    // name is taken), so that no earlier copy is ever overwritten. The new path, empty when the
    // file could not be moved.
    static std::filesystem::path MoveAsideCorrupt(const std::filesystem::path& file);
    // The same name, for a copy: the file stays where it is (it decoded, but parts of it were
    // dropped). Empty when no copy could be made.
    static std::filesystem::path CopyAside(const std::filesystem::path& file);
};
