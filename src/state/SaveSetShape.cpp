#include "state/SaveSetShape.h"

#include "engine/log/Log.h"
#include "state/PrefKey.h"

namespace op::state {

std::vector<eng::PrefCompanion> SaveSetFiles() {
    return {{"Skin.json", std::string(keys::FirstRun.name)},
            {"Order.json", std::string(keys::OrderInit.name)}};
}

std::vector<std::string> RestoreProvenRows() {
    eng::PrefStore& store = eng::Prefs::store();
    const std::vector<std::string> missing = store.MissingRows();
    if (missing.empty()) return {};
    std::vector<std::string> written;
    eng::PrefStore::Transaction t(store, true);
    for (const std::string& key : missing) {
        if (key == keys::FirstRun.name)
            Set(keys::FirstRun, 0);
        else if (key == keys::OrderInit.name)
            Set(keys::OrderInit, 1);
        else
            continue;
        written.push_back(key);
        eng::Log::errorf("Stored \"{}\" is missing beside the file that proves it; put back as the file says",
                         key);
    }
    // Whoever has these files has passed the first screens: the gift is not paid a second time.
    if (!Has(keys::FirstGreenGift)) {
        Set(keys::FirstGreenGift, 1);
        written.emplace_back(keys::FirstGreenGift.name);
        eng::Log::error(
            "Stored \"FirstGreenGift\" is missing in a store that lost rows; the welcome gift counts as "
            "taken");
    }
    if (!t.Commit()) return {};
    return written;
}

}  // namespace op::state
