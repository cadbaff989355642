/*
 * Starts the SDK services, sends tracking events and drives the loading bar that leads into the
 * first ads. OnGameInit has to come first, because the bar's update polls the bridge that it
 * starts. The bar's tween lives in one shared slot, reached by its own update callback and by
 * loadTween, and its completion hands over to the ads. The sharing calls are plain forwards.
 */
#include "sdk/SDKManager.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/CrashReporter.h"
#include "sdk/share/ShareMgr.h"

#ifndef ONEPATH_APP_ID
#error "ONEPATH_APP_ID must be set by the build"
#endif

namespace {

// The text is for the debug log only, where an absent value and an empty one look the same; the
// Track gets the optionals themselves, so it can tell them apart.
void commit(short src, const char* label, const std::string& name, const std::optional<std::string>& value1,
            const std::optional<std::string>& value2, const TrackParams& param) {
    std::string message = std::string(label) + name + "  ***参数1:[" + value1.value_or("") + "]  ***参数2:[" +
                          value2.value_or("") + "]";
    for (const auto& [k, v] : param)
        message.append("\n额外参数Key:").append(k).append("***额外参数Value:").append(v);
    Track t(src, name);
    t.Put12(value1, value2).Put(param);
    t.Commit();
    eng::Log::debug("SDK>>>>" + message);
}

}  // namespace

void SDKManager::Track512Commit(const std::string& name, const std::optional<std::string>& value1,
                                const std::optional<std::string>& value2, const TrackParams& param) {
    commit(512, "SDK>>>>发送512埋点事件:", name, value1, value2, param);
}

void SDKManager::Track513Commit(const std::string& name, const std::optional<std::string>& value1,
                                const std::optional<std::string>& value2, const TrackParams& param) {
    eng::Log::debug(
        "<color=green>SDK>>>>513事件为特殊事件，请确认文档中是否有标明此埋点为513，否则需要改为调用512</"
        "color>");
    commit(513, "SDK>>>>发送513埋点事件:", name, value1, value2, param);
}

namespace {
// Created on first use and kept for the whole run, so the update callback can reach the tween
// without capturing it.
eng::Tween& loadTweenSlot() {
    static eng::Tween t;
    return t;
}
}  // namespace

const char* SDKManager::AppId() {
    return ONEPATH_APP_ID;
}

void SDKManager::OnGameInit() {
    if (std::string(AppId()).empty())
        eng::Log::error("SDK>>>>崩溃统计的应用ID未填写 (crash reporter id is empty)");
    // The started() check keeps a second call from starting the reporter again; it runs ahead of
    // the bridge and ad start-up.
    if (eng::Application::isMobilePlatform() && !eng::CrashReporter::started())
        eng::CrashReporter::start(AppId(), eng::Application::persistentDataPath(), true);
    Sdk::OnGameInit();
    AdsManager::InitOpenAds();
}

eng::Tween SDKManager::loadTween() {
    return loadTweenSlot();
}

void SDKManager::OnGameEnter(eng::Node* progress, std::function<void()> callback, eng::Text* progressText,
                             eng::Node* barPeak) {
    // Without a bar nothing is scheduled, so the callback and the ad start-up below do not run
    // either.
    if (!progress) return;
    const float x0 = -progress->width();
    eng::Ref<eng::Node> bar(progress);
    eng::Ref<eng::Text> label(progressText);
    eng::Ref<eng::Node> peak(barPeak);
    auto& tween = loadTweenSlot();
    tween = eng::tween::localMoveX(progress, 0.f, 15.f).setEase(eng::Ease::Linear);
    tween.onUpdate([bar, label, peak, x0] {
        eng::Node* n = bar.get();
        if (!n) return;
        const float x = n->localPosition().x;
        if (auto* t = label.get()) {
            // x0 is the bar's position when fully left. With a width of 600, x = -150 gives 450 /
            // -600 * -100 = 75, shown as "75 %". A zero width would divide by zero, so it reads
            // 100.
            const float percent = x0 != 0.f ? (x - x0) / x0 * -100.f : 100.f;
            t->setText(std::to_string(static_cast<int>(std::trunc(percent))) + " %");
        }
        if (auto* p = peak.get()) {
            const auto pos = p->localPosition();
            p->setLocalPosition({x + 300.f, pos.y, pos.z});
        }
        // Checked on every update, so the speed-up takes hold whenever readiness arrives; if ready
        // from the start, 15 s shrink to about 4.3 s.
        if (Sdk::IsSdkReady()) loadTweenSlot().setTimeScale(3.5f);
    });
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    tween.onComplete([done] {
        if (*done) (*done)();
        AdsManager::Init();
        AdsManager::ShowOpenAd(nullptr);
        Sdk::OnGameEnter();
    });
}

void SDKManager::CheckShare() {
    SdkShare::CheckShare();
}
void SDKManager::EnterShare(int from) {
    SdkShare::EnterShare(from);
}
void SDKManager::SetShareAppSwitch(bool open) {
    ShareMgr::Instance().SetShareAppSwitch(open);
}
void SDKManager::AddShareListener(ShareAction action) {
    SdkShare::AddListener(std::move(action));
}
void SDKManager::RemoveShareListener(const ShareAction& action) {
    SdkShare::RemoveListener(action);
}
