// The level reward's amount and the caption of its button, read off a screenshot of the
// settlement: their glyphs stand out from what lies behind them by at least the 3:1 that large
// text needs.

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// Relative luminance of an sRGB colour (0 black .. 1 white).
double luminance(const Uint8* p) {
    auto lin = [](Uint8 v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Contrast of the text inside `rect` ([left, top, width, height]) of a PNG: the background is what
// the rect's border shows, the text the pixels farthest from it (the strokes' cores, not their
// antialiased edges). 0 when the file cannot be read.
double textContrast(const std::string& file, const Json& rect) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return 0;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return 0;
    const int x0 = std::max(0, static_cast<int>(rect[0].get<double>())),
              y0 = std::max(0, static_cast<int>(rect[1].get<double>()));
    const int x1 = std::min(s->w - 1, static_cast<int>(rect[0].get<double>() + rect[2].get<double>())),
              y1 = std::min(s->h - 1, static_cast<int>(rect[1].get<double>() + rect[3].get<double>()));
    auto at = [s](int x, int y) {
        return luminance(static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch +
                         static_cast<std::ptrdiff_t>(x) * 4);
    };
    std::vector<double> border, inside;
    for (int x = x0; x <= x1; ++x) border.insert(border.end(), {at(x, y0), at(x, y1)});
    for (int y = y0; y <= y1; ++y) border.insert(border.end(), {at(x0, y), at(x1, y)});
    const double back = median(border);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) inside.push_back(at(x, y));
    SDL_FreeSurface(s);
    // The 3 % of pixels farthest from the background are the glyphs' solid strokes.
    std::sort(inside.begin(), inside.end(),
              [back](double a, double b) { return std::abs(a - back) > std::abs(b - back); });
    inside.resize(std::max<std::size_t>(1, inside.size() * 3 / 100));
    const double text = median(inside);
    return (std::max(text, back) + 0.05) / (std::min(text, back) + 0.05);
}

TEST(SettleContrastE2E, TheRewardAmountAndTheButtonCaptionReadAgainstTheirBackgrounds) {
    GameClient s("settle_contrast");
    const std::string shot = s.screenshot("settle_amount.png");
    const char* const labels[] = {"**/SettlementPanel60/Content/Amount",
                                  "**/SettlementPanel60/@doubleNoADBtn/Label"};
    std::vector<Json> cmds{setInt("GameCurrencySwitch", 1),
                           setInt("GameCurrencyState", 0),
                           cells(solution(1)),
                           waitPanel("SettlementPanel60", 10),
                           advance(3.0),
                           cmd("screenshot", {{"file", shot}})};
    for (const char* l : labels) cmds.push_back(find(l));
    auto a = s.runOnBoard(cmds);
    ASSERT_EQ(a[3]["met"], true);
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        const Json label = firstNode(a[6 + i]);
        SCOPED_TRACE(labels[i]);
        ASSERT_TRUE(field(label, "visible") == true) << a[6 + i].dump();
        ASSERT_FALSE(field(label, "text").get<std::string>().empty());
        EXPECT_GE(textContrast(shot, label["rect"]), 3.0) << label["text"];
    }
}

}  // namespace

namespace {

bool overlaps(const Json& a, const Json& b) {
    auto v = [](const Json& r, int i) { return r[i].get<float>(); };
    return v(a, 0) < v(b, 0) + v(b, 2) && v(b, 0) < v(a, 0) + v(a, 2) && v(a, 1) < v(b, 1) + v(b, 3) &&
           v(b, 1) < v(a, 1) + v(a, 3);
}

// While the amount counts up to its multiplied figure the bills burst from the pile above it and
// fly off to the title bar: none of them passes over the figure.
TEST(SettleContrastE2E, NoBillCoversTheAmountWhileItCountsUp) {
    GameClient s("settle_countup");
    std::vector<Json> cmds{setInt("GameCurrencySwitch", 1),
                           setInt("GameCurrencyState", 0),
                           cells(solution(1)),
                           waitPanel("SettlementPanel60", 10),
                           advance(3.0),
                           tap("**/SettlementPanel60/@doubleNoADBtn"),
                           advance(4.3)};
    const std::size_t first = cmds.size();
    for (int i = 0; i < 12; ++i) {
        cmds.push_back(advance(0.1));
        cmds.push_back(find("**/SettlementPanel60/Content/Amount"));
        cmds.push_back(find("**/SettlementPanel60/FlyEffect/*/*"));
    }
    auto a = s.runOnBoard(cmds);
    ASSERT_EQ(a[3]["met"], true);
    int billsSeen = 0;
    for (std::size_t at = first; at + 2 < a.size(); at += 3) {
        const Json amount = firstNode(a[at + 1]);
        ASSERT_TRUE(field(amount, "visible") == true) << a[at + 1].dump();
        for (const Json& bill : field(a[at + 2], "nodes")) {
            if (bill["visible"] != true) continue;
            ++billsSeen;
            EXPECT_FALSE(overlaps(bill["rect"], amount["rect"]))
                << bill["path"] << " over the amount " << amount["text"] << " at step " << (at - first) / 3;
        }
    }
    EXPECT_GT(billsSeen, 0) << "the bills flew in the frames looked at";
}

}  // namespace
