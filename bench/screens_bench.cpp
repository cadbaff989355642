// Frame cost of the seven shipped busy screens on the software renderer at 750 x 1334 (headless
// screenshots, and any window without a GPU): the real game in this process, driven through
// the automation driver along one scripted session from a fresh install to each screen, then
// that screen's frame drawn again and again. Stages run in order; a filtered run plays the
// session up to the screen it asks for.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ShippedLevels.h"
#include "app/GameAutomation.h"
#include "app/GameComponents.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Automation.h"
#include "engine/automation/LaunchOptions.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/time/Random.h"
#include "engine/ui/App.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UISystem.h"
#include "sdk/SdkLaunch.h"
#include "sdk/bridge/SystemLanguage.h"

namespace {

namespace fs = std::filesystem;
using Json = eng::automation::Json;

Json cmd(const char* name, Json args = Json::object()) {
    args["cmd"] = name;
    return args;
}
Json advance(double s) {
    return cmd("advance", {{"seconds", s}});
}
Json tap(const std::string& path) {
    return cmd("tap", {{"path", path}});
}
Json waitPanel(const char* kind, double timeout = 20) {
    return cmd("wait", {{"until", {{"panel", kind}}}, {"timeout", timeout}});
}
Json waitLevel(int level) {
    return cmd("wait", {{"until", {{"pref", "LevelIndex"}, {"equals", level}}}, {"timeout", 30}});
}

std::vector<int> solution(int level) {
    return shippedSolution(level);
}

std::vector<Json> solveAndSettle(int level) {
    std::vector<Json> c;
    if (level > 1) c.push_back(waitLevel(level));
    c.push_back(advance(2.0));
    c.push_back(cmd("cells", {{"ids", solution(level)}}));
    c.push_back(waitPanel("SettlementPanel60"));
    return c;
}

enum Stage { FirstRunReward, Settlement, Boxes, CollectAll, Gift, Skins, Diamond, kStages };

constexpr const char* kShotNames[kStages] = {
    "first_run_reward", "settlement", "boxes", "collect_all", "gift", "skin", "diamond"};

// Taps `button` and waits until the panel `path` is gone.
std::vector<Json> closeWith(const std::string& button, const std::string& path) {
    return {tap(button), cmd("wait", {{"until", {{"gone", path}}}, {"timeout", 6}}), advance(1.0)};
}

// What leads from the previous stage to this one's screen.
std::vector<Json> script(Stage s) {
    switch (s) {
        case FirstRunReward:
            return {cmd("frames", {{"n", 2}}), waitPanel("FirstGuidancePanel60", 30), advance(1.5)};
        case Settlement: {
            std::vector<Json> c;
            for (int i = 0; i < 6; ++i) {
                c.push_back(tap("**/FirstGuidancePanel60/@closeBtn"));
                c.push_back(
                    cmd("wait", {{"until", {{"gone", "**/FirstGuidancePanel60"}}}, {"timeout", 0.3}}));
            }
            // The first visit's mask leads to the diamond screen's tutorial; walk through it.
            for (Json j : {advance(1.0), tap("**/TitlePanel60/@moneyBtn"), advance(1.0)})
                c.push_back(std::move(j));
            for (int i = 0; i < 4; ++i) {
                c.push_back(tap("**/DiamondPanel60/Content/Guide/Step" + std::to_string(i) + "/Next"));
                c.push_back(advance(0.3));
            }
            c.push_back(cmd("wait", {{"until", {{"gone", "**/DiamondPanel60"}}}, {"timeout", 5}}));
            for (Json& j : solveAndSettle(1)) c.push_back(std::move(j));
            c.push_back(advance(3.0));
            return c;
        }
        case Boxes: {
            std::vector<Json> c{tap("**/SettlementPanel60/@doubleNoADBtn")};
            for (Json& j : solveAndSettle(2)) c.push_back(std::move(j));
            for (Json j : {advance(3.0), tap("**/SettlementPanel60/@doubleNoADBtn"),
                           waitPanel("FiveStarPanel60"), advance(3.5), tap("**/FiveStarPanel60/@closeBtn")})
                c.push_back(std::move(j));
            for (Json& j : solveAndSettle(3)) c.push_back(std::move(j));
            for (Json j : {advance(3.0), tap("**/SettlementPanel60/@doubleNoADBtn"), waitPanel("BoxPanel60"),
                           advance(1.5)})
                c.push_back(std::move(j));
            return c;
        }
        case CollectAll:
            return {tap("**/BoxPanel60/@openBtn[0]"), waitPanel("GetAllPanel60", 5), advance(3.2)};
        case Gift: {
            // Level 4 brings the gift icon to a player who has had no gift screen yet.
            const std::string icon = "**/TitlePanel60/**/Balances/Gift";
            std::vector<Json> c = closeWith("**/GetAllPanel60/@closeBtn", "**/GetAllPanel60");
            for (Json j : {tap("**/BoxPanel60/@closeBtn"), waitLevel(4),
                           cmd("wait", {{"until", {{"node", icon}}}, {"timeout", 30}}), advance(1.0),
                           tap(icon), waitPanel("GiftPanel60", 5), advance(3.0)})
                c.push_back(std::move(j));
            return c;
        }
        case Skins: {
            // The first gift has only its free button.
            std::vector<Json> c = closeWith("**/GiftPanel60/@getBtn[1]", "**/GiftPanel60");
            for (Json j : {advance(2.0), tap("**/TitlePanel60/@prizeCenterBtn"), waitPanel("SkinPanel60", 5),
                           advance(1.5)})
                c.push_back(std::move(j));
            return c;
        }
        case Diamond: {
            std::vector<Json> c = closeWith("**/SkinPanel60/@closeBtn", "**/SkinPanel60");
            for (Json j : {tap("**/TitlePanel60/@moneyBtn"), waitPanel("DiamondPanel60", 5), advance(1.5)})
                c.push_back(std::move(j));
            return c;
        }
        default:
            return {};
    }
}

class Session {
public:
    static Session& get() {
        static Session* s = new Session();  // the game's singletons outlive any teardown order
        return *s;
    }
    // Plays the script up to `stage`; false (with `why`) when a step failed.
    bool reach(Stage stage, std::string& why) {
        for (; next_ <= stage; ++next_)
            for (const Json& c : script(static_cast<Stage>(next_))) {
                const Json a = driver_->driver().handleLine(c.dump());
                // Claiming taps until the gift screen is gone may miss and time out; a panel or a
                // level that never comes shows in the wait after it.
                const bool missed = a.contains("met") && a["met"] == false && !c["until"].contains("gone");
                const bool failed = missed || (!a.value("ok", false) && c["cmd"] != "tap");
                if (failed) {
                    why = c.dump() + " -> " + a.dump();
                    return false;
                }
            }
        return true;
    }
    eng::App& app() { return *app_; }

private:
    Session() {
        dir_ = fs::temp_directory_path() / ("onepath-screens-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        const std::string data = (dir_ / "data").string(),
                          assets = (fs::path(ONEPATH_SOURCE_DIR) / "assets").string();
        const char* argv[] = {"onepath",    "--headless", "--automation", "--seed",      "1",
                              "--data-dir", data.c_str(), "--assets",     assets.c_str()};
        eng::LaunchOptions opts;
        eng::parseLaunchOptions(static_cast<int>(std::size(argv)), argv, opts, "bench");
        eng::LaunchOptions::setCurrent(opts);
        eng::Log::setStderrEnabled(false);
        eng::Application::configure(opts.dataDir, opts.assets);
        eng::Prefs::open(eng::Application::persistentDataPath() / "prefs.db");
        eng::Random::seed(1);
        eng::Audio::open(true);
        eng::registerUiComponents();
        RegisterGameComponents();
        SdkLaunch::Apply("default", {});
        system_language::SetOverride("en");
        SdkLaunch::RegisterNativeProvider();
        RegisterGameAutomation();
        app_ = std::make_unique<eng::App>(eng::App::Options{.headless = true, .width = 750, .height = 1334});
        if (auto t = eng::Resources::load<eng::Template>("Scenes/Start"))
            app_->engine().scene().load(t->instantiateDetached());
        driver_ = std::make_unique<eng::Automation>(*app_);
    }
    fs::path dir_;
    std::unique_ptr<eng::App> app_;
    std::unique_ptr<eng::Automation> driver_;
    int next_ = 0;
};

void BM_ScreenFrame(benchmark::State& state, Stage stage) {
    Session& s = Session::get();
    std::string why;
    if (!s.reach(stage, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    auto r = eng::Renderer::createOffscreen(750, 1334);
    eng::Scene& scene = s.app().engine().scene();
    eng::Screen::setOutputSize(750, 1334);
    eng::UISystem::applyLayout(scene);
    // The first draws upload, and big pictures at rest move to their exact size.
    for (int i = 0; i < 3; ++i) {
        r->beginFrame();
        eng::UISystem::draw(scene, *r);
        r->endFrame();
    }
    // ONEPATH_SCREENS_SHOTS=<folder> keeps a picture of each screen, to look at what is timed.
    if (const char* shots = std::getenv("ONEPATH_SCREENS_SHOTS"))
        r->saveScreenshot(fs::path(shots) / (std::string(kShotNames[stage]) + ".png"));
    const auto rasterized = eng::Sprite::rasterizations();
    for (auto _ : state) {
        r->beginFrame();
        eng::UISystem::draw(scene, *r);
        r->endFrame();
    }
    state.counters["draw_calls"] = r->stats().drawCalls;
    state.counters["textures"] = static_cast<double>(r->cacheStats().textures);
    state.counters["texture_MB"] = static_cast<double>(r->cacheStats().textureBytes) / (1024 * 1024);
    state.counters["rasterizations_while_timed"] =
        static_cast<double>(eng::Sprite::rasterizations() - rasterized);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ScreenFrame, first_run_reward, FirstRunReward)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrame, settlement, Settlement)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrame, boxes, Boxes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrame, collect_all, CollectAll)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrame, gift, Gift)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrame, skin, Skins)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrame, diamond, Diamond)->Unit(benchmark::kMillisecond);
