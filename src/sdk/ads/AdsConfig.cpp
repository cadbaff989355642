/*
 * Reads the ads file into one process-wide object on first access and keeps that object even when
 * reading failed, so a bad file is not tried again until the slot is emptied.
 */
#include "sdk/ads/AdsConfig.h"

#include <memory>

#include "common/data/JsonHelper60.h"
#include "engine/log/Log.h"

namespace {
std::unique_ptr<AdsData>& slot() {
    static std::unique_ptr<AdsData> d;
    return d;
}
}  // namespace

AdsData::AdsData() {
    if (auto cfg = JsonHelper60().TryReadFromStreamAssets<Ads>(FilePath)) {
        ads = std::move(*cfg);
        loaded = true;
    } else {
        eng::Log::error(std::string("SDK>>>>广告配置读取失败，游戏将不展示广告: ") + FilePath);
    }
}

AdsData& AdsData::Instance() {
    auto& d = slot();
    if (!d) d.reset(new AdsData());
    return *d;
}

void AdsData::ReloadForTest() {
    slot().reset();
}
