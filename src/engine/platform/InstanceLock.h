#pragma once
// One running game per data folder: an exclusive advisory lock (flock) on a lock file in the
// folder, held for the whole run and dropped by the kernel when the process ends, however it
// ends. A second instance finds the lock taken and must leave every file of the folder alone.

#include <filesystem>
#include <memory>
#include <string>

namespace eng {

class InstanceLock {
public:
    enum class Result {
        Acquired,     // this process owns the folder now
        HeldByOther,  // another process holds it: do not touch the folder
        Unavailable,  // no lock file can be made (e.g. a read-only folder); nothing else can write either
    };

    static constexpr const char* kFileName = ".instance.lock";

    // Tries once, without waiting. Creates the folder and the lock file when missing; the lock
    // file is never written, so a refused instance changes no byte of the folder.
    static Result Acquire(const std::filesystem::path& folder, std::string* why = nullptr);
    // Drops the lock (tests; the process end does it otherwise).
    static void Release();
    static bool Held();
};

}  // namespace eng
