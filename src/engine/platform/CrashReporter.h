#pragma once
// Writes a report when the process dies of a fatal signal (segmentation fault, abort, bus
// error, illegal instruction, arithmetic fault) or of an exception nobody caught: the
// application id, the build, the reason, the stack and the log's last 200 lines, into
// crash-<UTC time>-<pid>.txt in the chosen folder and to standard error. The process then dies as it would
// have without the reporter.

#include <filesystem>
#include <string_view>

namespace eng {

class CrashReporter {
public:
    // Installs the signal handlers; with `exceptionHandler` also the std::terminate handler.
    // Reports go to `folder` (created when missing). Calling it again replaces id and folder.
    static void start(std::string_view appId, const std::filesystem::path& folder,
                      bool exceptionHandler = true);
    // With the build's application id, into the persistent data folder.
    static void start();
    static bool started();
    // Version and source commit named at the top of every report.
    static void setBuild(std::string_view version, std::string_view commit);
};

}  // namespace eng
