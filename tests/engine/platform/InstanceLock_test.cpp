#include "engine/platform/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using eng::InstanceLock;

namespace {

// What another process gets when it asks for the folder (its exit code is the result).
InstanceLock::Result fromAnotherProcess(const fs::path& dir) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        InstanceLock::Release();  // the inherited handle: a separate start has none (the lock stays ours)
        ::_exit(static_cast<int>(InstanceLock::Acquire(dir)));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return static_cast<InstanceLock::Result>(WEXITSTATUS(status));
}

TEST(InstanceLock, OneProcessOwnsTheFolderUntilItLetsGo) {
    const fs::path dir = fs::temp_directory_path() / ("onepath-lock-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string why;
    ASSERT_EQ(InstanceLock::Acquire(dir, &why), InstanceLock::Result::Acquired) << why;
    EXPECT_TRUE(InstanceLock::Held());
    EXPECT_EQ(fromAnotherProcess(dir), InstanceLock::Result::HeldByOther);
    EXPECT_EQ(fs::file_size(dir / InstanceLock::kFileName), 0u) << "the lock file is never written";
    InstanceLock::Release();
    EXPECT_EQ(fromAnotherProcess(dir), InstanceLock::Result::Acquired);
    fs::remove_all(dir);
}

}  // namespace
