// The busy screens' pictures are rasterized while their panels load, never by the frame that
// draws them: through the first settlement, the box screen and the collect-all screen, with a
// screenshot of each, the driver's count of rasterizations made while drawing stays at 0.

#include <string>
#include <vector>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

std::vector<Json> solveAndSettle(int level) {
    std::vector<Json> c;
    if (level > 1) c.push_back(waitPref("LevelIndex", level, 30));
    c.push_back(advance(2.0));
    c.push_back(cells(solution(level)));
    c.push_back(waitPanel("SettlementPanel60", 15));
    c.push_back(advance(3.0));
    return c;
}

}  // namespace

TEST(RasterE2E, BusyScreensAreDrawnWithoutRasterizingInTheFrame) {
    GameClient s("raster");
    std::vector<Json> c;
    std::vector<std::pair<std::string, std::size_t>> stats;  // screen, index of its stats answer
    auto look = [&](const std::string& screen) {
        c.push_back(cmd("screenshot", {{"file", s.screenshot("raster-" + screen + ".png")}}));
        c.push_back(cmd("stats"));
        stats.emplace_back(screen, c.size() - 1);
    };
    look("board");  // the first draw: everything on screen so far was loaded before anything drew
    for (Json& j : solveAndSettle(1)) c.push_back(std::move(j));
    look("settlement");
    c.push_back(tap("**/SettlementPanel60/@doubleNoADBtn"));
    for (Json& j : solveAndSettle(2)) c.push_back(std::move(j));
    for (Json j : {tap("**/SettlementPanel60/@doubleNoADBtn"), waitPanel("FiveStarPanel60", 15), advance(3.5),
                   tap("**/FiveStarPanel60/@closeBtn")})
        c.push_back(std::move(j));
    for (Json& j : solveAndSettle(3)) c.push_back(std::move(j));
    const std::size_t boxes = c.size() + 1;
    for (Json j : {tap("**/SettlementPanel60/@doubleNoADBtn"), waitPanel("BoxPanel60", 15), advance(1.5)})
        c.push_back(std::move(j));
    look("boxes");
    const std::size_t collectAll = c.size() + 1;
    for (Json j : {tap("**/BoxPanel60/@openBtn[0]"), waitPanel("GetAllPanel60", 5), advance(3.2)})
        c.push_back(std::move(j));
    look("collect-all");

    const std::vector<Json> a = s.runOnBoard(c);
    ASSERT_EQ(a.size(), c.size());
    ASSERT_EQ(a[boxes]["met"], true) << "the box screen opened";
    ASSERT_EQ(a[collectAll]["met"], true) << "the collect-all screen opened";
    std::uint64_t rasterized = 0;
    for (const auto& [screen, i] : stats) {
        SCOPED_TRACE(screen);
        ASSERT_EQ(a[i]["ok"], true) << a[i].dump();
        EXPECT_EQ(a[i]["drawRasterizations"], 0) << "a frame rasterized what its panel's load could have";
        EXPECT_GT(a[i]["textures"].get<int>(), 0);
        EXPECT_GT(a[i]["rasterizations"].get<std::uint64_t>(), rasterized) << "the new screen's art was made";
        rasterized = a[i]["rasterizations"].get<std::uint64_t>();
        EXPECT_LE(a[i]["textureBytes"].get<std::uint64_t>(), a[i]["textureBudget"].get<std::uint64_t>());
    }
}
