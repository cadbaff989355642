#include "common/data/SaveSet.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <string_view>

#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace {
bool allDigits(std::string_view s) {
    // The unsigned char parameter matters, as isdigit is undefined for negative values.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The temporaries' names as the atomic writers make them ("<name>.tmp<pid>_<n>", "<name>.backup.tmp");
// nothing else is touched.
bool isTemporary(std::string_view name) {
    constexpr std::string_view backup = ".backup.tmp";
    // The strict ">" requires a name in front of the suffix.
    if (name.size() > backup.size() && name.substr(name.size() - backup.size()) == backup) return true;
    const std::size_t tmp = name.rfind(".tmp");
    if (tmp == std::string_view::npos || tmp == 0) return false;
    // For "Skin.json.tmp812_3" the rest is "812_3", and both "812" and "3" must be digits;
    // "notes.tmp" has no underscore and stays.
    const std::string_view rest = name.substr(tmp + 4);
    const std::size_t under = rest.find('_');
    return under != std::string_view::npos && allDigits(rest.substr(0, under)) &&
           allDigits(rest.substr(under + 1));
}
}  // namespace

int SaveSet::RemoveStaleTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened sets `ec` and gives 0; an error while advancing ends the scan
    // with the count so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file(ec) || !isTemporary(name)) continue;
        // Kept apart from `ec`, so that one file that cannot be removed does not stop the loop.
        std::error_code rm;
        if (fs::remove(it->path(), rm)) {
            ++removed;
            eng::Log::warningf("removed {} left behind by an interrupted save", name);
        }
    }
    return removed;
}

namespace {
// "<file>.corrupt-<UTC stamp>", with "-2", "-3"... when taken; empty when all are.
fs::path freeAsideName(const fs::path& file) {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = file.string() + ".corrupt-" + stamp;
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (!fs::exists(fs::symlink_status(aside, ec))) return aside;
    }
    return {};
}
}  // namespace

fs::path SaveSet::MoveAsideCorrupt(const fs::path& file) {
    const fs::path aside = freeAsideName(file);
    if (aside.empty()) return {};
    std::error_code ec;
    fs::rename(file, aside, ec);
    return ec ? fs::path() : aside;
}

fs::path SaveSet::CopyAside(const fs::path& file) {
    const fs::path aside = freeAsideName(file);
    if (aside.empty()) return {};
    std::error_code ec;
    fs::copy_file(file, aside, ec);  // a fresh name: never over an existing file or link
    return ec ? fs::path() : aside;
}
