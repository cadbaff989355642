#include "common/data/SaveSet.h"

#include <chrono>
#include <ctime>
#include <regex>

#include "engine/log/Log.h"

namespace fs = std::filesystem;

std::vector<std::string> SaveSet::Companions() {
    return {"Skin.json", "Order.json"};
}

int SaveSet::RemoveStaleTemporaries(const fs::path& folder) {
    // The temporaries' names as the atomic writers make them; nothing else is touched.
    static const std::regex kTemp(R"(.+\.tmp[0-9]+_[0-9]+|.+\.backup\.tmp)");
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file(ec) || !std::regex_match(name, kTemp)) continue;
        std::error_code rm;
        if (fs::remove(it->path(), rm)) {
            ++removed;
            eng::Log::warningf("removed {} left behind by an interrupted save", name);
        }
    }
    return removed;
}

fs::path SaveSet::MoveAsideCorrupt(const fs::path& file) {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = file.string() + ".corrupt-" + stamp;
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const fs::path aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(file, aside, ec);
        return ec ? fs::path() : aside;
    }
    return {};
}
