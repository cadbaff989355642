// The game as a desktop window: any window shape shows the whole portrait canvas (pillar bars in
// the backdrop colour beside it in a wide window), Escape opens and closes the settings menu, and
// Backspace takes back the last step of the path; over the cash and skin screens it backs out
// as their own buttons would, but never skips the diamond screen's first-visit tutorial.

#include <SDL2/SDL_image.h>

#include <string>
#include <vector>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// Each test queues driver commands, runs them through a GameClient in one go, and only then checks
// the answers, matching an answer to its command by position. The two key tests append through a
// local helper that returns the index of the last command added, so checks keep pointing at the
// right answer when a step is inserted earlier. A state or find answer describes the game at that
// point of the script, so the order of commands is part of what is tested.
const std::vector<int> kLevel1{0, 1, 7, 6};

// Plain ints rather than bytes, so that -1 can mark a picture that could not be read.
struct Rgb {
    int r, g, b;
};

// The colour of one pixel of a PNG; {-1, -1, -1} when the file cannot be read.
Rgb pixel(const std::string& file, int x, int y) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return {-1, -1, -1};
    // RGBA32 puts the bytes in R, G, B, A order on any machine, which the fixed offsets 0, 1 and 2
    // below rely on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return {-1, -1, -1};
    // Rows are pitch bytes apart, which may be more than width times 4. Nothing checks x and y, so
    // they must lie inside the picture.
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    const Rgb c{p[0], p[1], p[2]};
    SDL_FreeSurface(s);
    return c;
}

TEST(DesktopE2E, EveryWindowShapeShowsTheWholeCanvasAndTheBoardPlays) {
    struct Shape {
        int w, h;
        // 600x1000 is upright yet still has bars: its ratio 0.6 is wider than 750/1334, about
        // 0.56, so the canvas takes some 562 of the 600 columns and leaves about 19 on each side.
        bool bars;
    } shapes[] = {{1000, 600, true}, {600, 1000, true}, {750, 1334, false}, {720, 1600, false}};
    for (const Shape& sh : shapes) {
        const std::string size = std::to_string(sh.w) + "x" + std::to_string(sh.h);
        SCOPED_TRACE(size);
        GameClient s("desktop_" + size);
        s.args = {"--window", size};
        const std::string shot = s.screenshot("window_" + size + ".png");
        auto a =
            s.runOnBoard({cmd("screenshot", {{"file", shot}}), cells(kLevel1), advance(0.5), cmd("state")});
        ASSERT_EQ(a[0]["ok"], true) << a[0].dump();
        // With bars the picture is as wide as the window; without them it is 750 wide, even for
        // the 720 window.
        EXPECT_EQ(a[0]["width"], sh.bars ? sh.w : 750);
        EXPECT_EQ(a[3]["isStart"], false) << "level 1 could not be solved in a " << size << " window";
        // Column 2 at half height falls inside even the narrow bars of the 600x1000 window.
        const Rgb edge = pixel(shot, 2, a[0]["height"].get<int>() / 2);
        if (sh.bars) {
            EXPECT_LT(edge.r, 60) << "a pillar bar in the backdrop colour";
            EXPECT_LT(edge.g, 30);
            // The lower bound on blue also fails for the -1 of an unreadable file, which the upper
            // bounds alone would let through.
            EXPECT_GT(edge.b, 60);
            EXPECT_LT(edge.b, 100);
        }
    }
}

TEST(DesktopE2E, EscapeOpensAndClosesSettingsAndBackspaceTakesBackAStep) {
    GameClient s("desktop_keys");
    // On level 2, past the first level's tutorial pop-up (which has no close button to back out of).
    s.runOnBoard({setInt("LevelIndex", 2)});
    const std::vector<int> sol = solution(2);
    // Three cells are drawn below, so a path of four or more keeps the level unsolved when
    // Backspace arrives.
    ASSERT_GE(sol.size(), 4u);
    auto press = [](const char* key) {
        return std::vector<Json>{cmd("key", {{"name", key}, {"down", true}}), advance(0.1),
                                 cmd("key", {{"name", key}, {"down", false}})};
    };
    std::vector<Json> script;
    // Returns the index of the last command added. The first press fills 0 to 2, so the wait for
    // the menu is answer 3.
    auto add = [&](std::vector<Json> cs) {
        for (auto& c : cs) script.push_back(std::move(c));
        return script.size() - 1;
    };
    add(press("Escape"));
    const std::size_t opened = add({waitPanel("MenuPanel60", 3)});
    add(press("Escape"));
    // The batch ends with an advance, so one is subtracted to land on the waitGone answer: 8 - 1 =
    // 7.
    const std::size_t closed = add({waitGone("**/MenuPanel60", 3), advance(0.5)}) - 1;
    const std::size_t drawn = add({cells({sol[0], sol[1], sol[2]}), cmd("state")});
    add(press("Backspace"));
    const std::size_t back = add({advance(0.2), cmd("state")});
    auto a = s.runOnBoard(script);
    EXPECT_EQ(a[opened]["met"], true) << "Escape over the board opens the settings menu";
    EXPECT_EQ(a[closed]["met"], true) << "Escape closes it the way its close button does";
    EXPECT_EQ(a[drawn]["path"], Json({sol[0], sol[1], sol[2]})) << a[drawn].dump();
    EXPECT_EQ(a[back]["path"], Json({sol[0], sol[1]})) << a[back].dump();
}

TEST(DesktopE2E, EscapeHoldsTheDiamondTutorialAndDeclinesTheSkinClaim) {
    GameClient s("desktop_screens");
    s.walkFirstVisit = false;
    const std::string guide = "**/DiamondPanel60/Content/Guide/Step";
    const std::string claim = "**/SkinPanel60/@moveTra/Page1/Card0/@claimBtn";
    std::vector<Json> script{
        waitPanel("FirstGuidancePanel60", 30),  advance(1.5), tap("**/FirstGuidancePanel60/@closeBtn"),
        waitGone("**/FirstGuidancePanel60", 5), advance(1.0), tap("**/TitlePanel60/@moneyBtn"),
        waitPanel("DiamondPanel60", 5),         advance(1.5)};
    auto add = [&](std::vector<Json> cs) {
        for (auto& c : cs) script.push_back(std::move(c));
        return script.size() - 1;
    };
    // The second after the release gives a screen time to close, so finding it open afterwards
    // means something.
    auto escape = [] {
        return std::vector<Json>{cmd("key", {{"name", "Escape"}, {"down", true}}), advance(0.1),
                                 cmd("key", {{"name", "Escape"}, {"down", false}}), advance(1.0)};
    };
    add(escape());
    const std::size_t held = add({find(guide + "0")});
    const std::size_t heldState = add({cmd("state")});
    // Steps 0 to 3 are tapped through in turn; the wait after the loop shows that the fourth tap
    // leaves the screen.
    for (int i = 0; i < 4; ++i) add({tap(guide + std::to_string(i) + "/Next"), advance(0.3)});
    const std::size_t left = add({waitGone("**/DiamondPanel60", 5)});
    add({tap("**/TitlePanel60/@prizeCenterBtn"), waitPanel("SkinPanel60", 5), advance(1.5), tap(claim),
         waitPanel("InquriyGetSkinPanel60", 5), advance(1.5)});
    add(escape());
    const std::size_t declined = add({waitGone("**/InquriyGetSkinPanel60", 3)});
    const std::size_t after = add({cmd("state")});
    // Read after the dialog has gone, on the same card whose claim button was tapped.
    const std::size_t count = add({find("**/SkinPanel60/@moveTra/Page1/Card0/@loadlText")});
    auto a = s.runFromStart(script);
    EXPECT_TRUE(shown(a[held])) << "Escape skipped the tutorial";
    EXPECT_EQ(a[heldState]["currentPanel"], "DiamondPanel60");
    EXPECT_EQ(a[left]["met"], true) << "the tutorial's last step leaves the screen";
    EXPECT_EQ(a[declined]["met"], true) << "Escape backs out of the claim dialog";
    EXPECT_EQ(a[after]["currentPanel"], "SkinPanel60") << a[after].dump();
    EXPECT_EQ(firstNode(a[count]).value("text", ""), "0/500") << "a declined claim grants nothing";
}

}  // namespace
