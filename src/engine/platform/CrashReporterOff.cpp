// Builds without the desktop's crash reporter (the browser: the page's console shows the error).
#include "engine/platform/CrashReporter.h"

namespace eng {

void CrashReporter::start(std::string_view, const std::filesystem::path&, bool) {}
void CrashReporter::start() {}
void CrashReporter::setBuild(std::string_view, std::string_view) {}
bool CrashReporter::started() {
    return false;
}

}  // namespace eng
