// The start of the game as a player meets it: loading, consent, the first level, settings.

#include <fstream>
#include <iterator>
#include <string>

#include "e2e/GameClient.h"
#include "screens/MenuPanel60.h"

namespace {

using namespace e2e;

// Tapping this node flips the consent tick on the loading screen.
const std::string kTick = "**/LoadPanel60/@agreementBtn";

// The first run samples the loading screen after one second and the board after loading ends. The
// second run uses the same client, so it starts with the consent the first one stored.
TEST(StartScreensE2E, FreshStartLoadsIntoTheFirstLevel) {
    GameClient s("fresh");
    auto a = s.runFromStart({
        advance(1.0),
        cmd("state"),
        find("**/LoadPanel60/@progressText"),
        find("**/LoadPanel60/@firstAgreement"),
        waitPanel("TitlePanel60"),
        advance(0.5),
        cmd("state"),
        cmd("prefs"),
        find("**/TitlePanel60/@titleText"),
        find("**/TitlePanel60/@tipBtn"),
    });
    EXPECT_EQ(a[1]["currentPanel"], "LoadPanel60");
    EXPECT_FALSE(panelOpen(a[1], "GamePanel60"));
    // Read one second in, while loading is still going on; the number and the percent sign are
    // separated by a space.
    const std::string percent = a[2]["nodes"][0]["text"];
    EXPECT_NE(percent, "0%") << "the bar does not move";
    EXPECT_NE(percent.find(" %"), std::string::npos) << percent;
    EXPECT_EQ(a[3]["nodes"][0]["active"], true) << "first run shows the first-run consent line";

    ASSERT_EQ(a[4]["met"], true) << "loading never ended";
    EXPECT_TRUE(panelOpen(a[6], "GamePanel60"));
    EXPECT_FALSE(panelOpen(a[6], "LoadPanel60"));
    EXPECT_FALSE(panelOpen(a[6], "AgreementPanel60"));
    EXPECT_EQ(a[6]["levelIndex"], 1);
    EXPECT_EQ(a[6]["level"]["file"], 1);
    EXPECT_EQ(pref(a[7], "AlreadyAgreement"), 1);
    EXPECT_EQ(pref(a[7], "MoneyCount"), 0.0);
    EXPECT_EQ(a[8]["nodes"][0]["text"], "Level 1");
    EXPECT_EQ(a[9]["nodes"][0]["visible"], false) << "hints are not offered yet";

    // From the second start on the returning-player line replaces the tick box.
    auto b = s.runFromStart({cmd("frames", {{"n", 2}}), find("**/LoadPanel60/@afterAgreement"),
                             find("**/LoadPanel60/@firstAgreement")});
    EXPECT_EQ(b[1]["nodes"][0]["active"], true);
    EXPECT_EQ(b[2]["nodes"][0]["active"], false);
}

TEST(StartScreensE2E, TickingAgainBeforeTheEndGoesStraightIn) {
    GameClient s("retick");
    // Both taps have to land before loading ends, so they follow after only two frames. The stored
    // value runs opposite to the tick: 1 once it is removed, 0 once it is back.
    auto a = s.runFromStart({cmd("frames", {{"n", 2}}), tap(kTick), cmd("prefs"), tap(kTick), cmd("prefs"),
                             waitPanel("TitlePanel60"), cmd("state")});
    EXPECT_EQ(pref(a[2], "Agreement"), 1);
    EXPECT_EQ(pref(a[4], "Agreement"), 0);
    ASSERT_EQ(a[5]["met"], true);
    EXPECT_FALSE(panelOpen(a[6], "AgreementPanel60"));
}

// Removing the tick brings the consent pop-up; closing and confirming both count as consent.
TEST(StartScreensE2E, ConsentPopUpContinuesIntoPlay) {
    for (const char* button : {"closeBtn", "confirmBtn"}) {
        SCOPED_TRACE(button);
        GameClient s(std::string("consent_") + button);
        auto a = s.runFromStart({
            cmd("frames", {{"n", 2}}),
            tap(kTick),
            waitPanel("AgreementPanel60"),
            advance(1.0),  // handlers come with the end of the opening
            cmd("state"),
            tap(std::string("**/AgreementPanel60/@") + button),
            waitPanel("TitlePanel60", 3),
            advance(0.5),
            cmd("state"),
            cmd("prefs"),
        });
        ASSERT_EQ(a[2]["met"], true);
        EXPECT_FALSE(panelOpen(a[4], "GamePanel60")) << "play waits for the answer";
        EXPECT_EQ(a[5]["ok"], true) << a[5].dump();
        ASSERT_EQ(a[6]["met"], true);
        EXPECT_TRUE(panelOpen(a[8], "GamePanel60"));
        EXPECT_FALSE(panelOpen(a[8], "AgreementPanel60"));
        EXPECT_FALSE(panelOpen(a[8], "LoadPanel60"));
        EXPECT_EQ(a[8]["level"]["file"], 1);
        EXPECT_EQ(pref(a[9], "AlreadyAgreement"), 1);
        // "Agreement" still holds the 1 written when the tick was removed; it is
        // "AlreadyAgreement" that shows the consent was accepted.
        EXPECT_EQ(pref(a[9], "Agreement"), 1);
    }
}

// The game quits as a player's would: the session ends after the answer to the tap.
TEST(StartScreensE2E, DecliningConsentQuits) {
    GameClient s("decline");
    // Six commands are sent but only five answers are expected: the tap on cancel is the fifth,
    // and the state query behind it finds the game gone.
    auto a = s.runFromStart({cmd("frames", {{"n", 2}}), tap(kTick), waitPanel("AgreementPanel60"),
                             advance(1.0), tap("**/AgreementPanel60/@cancelBtn"), cmd("state")},
                            5);
    EXPECT_EQ(a[4]["ok"], true) << a[4].dump();
    // With the session over, the log can no longer be asked for through the driver, so it is read
    // from the file. The first text looked for says that the privacy terms were not accepted and
    // the game is exiting.
    std::ifstream logFile(s.root() / "data/logs/onepath.log");
    const std::string log{std::istreambuf_iterator<char>(logFile), {}};
    EXPECT_NE(log.find("未同意隐私协议，退出游戏"), std::string::npos);
    EXPECT_NE(log.find("application quit"), std::string::npos);

    // A new start of the same client reads what the declined run left stored; null means the key
    // was not written.
    auto b = s.runFromStart({cmd("prefs")});
    EXPECT_EQ(pref(b[0], "AlreadyAgreement"), Json()) << "no consent was recorded";
}

// A run that first claims the welcome gift of a fresh install, so that the title bar takes
// touches; the answers to the claim are left out.
std::vector<Json> runPastGift(GameClient& s, const std::vector<Json>& commands) {
    std::vector<Json> c{waitPanel("TitlePanel60")};
    const std::vector<Json> claim = GameClient::claimFirstRunGift();
    c.insert(c.end(), claim.begin(), claim.end());
    c.insert(c.end(), commands.begin(), commands.end());
    auto a = s.runFromStart(c);
    // Keeps a[0], the wait for the title panel, and drops the claim's answers right behind it. The
    // caller's command i is then answered at a[i + 1], however many commands the claim takes.
    a.erase(a.begin() + 1, a.begin() + 1 + static_cast<std::ptrdiff_t>(claim.size()));
    return a;
}

// Opens the menu over the first level, presses the toggles named, reads the prefs.
std::vector<Json> menuRun(GameClient& s, const std::vector<std::string>& toggles) {
    // With the title wait in front, these four answers land at a[1] to a[4], the wait for the menu
    // being a[3]. The presses start at a[5], so the prefs are at a[5 + toggles.size()]. The last
    // pause lets the menu finish opening before it is pressed.
    std::vector<Json> c{advance(0.5), tap("**/TitlePanel60/@settingBtn"), waitPanel("MenuPanel60", 2),
                        advance(1.0)};
    for (const auto& t : toggles) c.push_back(tap("**/MenuPanel60/@" + t));
    c.push_back(cmd("prefs"));
    c.push_back(find("**/MenuPanel60/@musicBtn"));
    return runPastGift(s, c);
}

// Switches are on in a fresh install, so a single press must store 0 and a double press must end
// at 1.
TEST(StartScreensE2E, MenuTogglesStoreTheirKeys) {
    GameClient s("toggles");
    auto a = menuRun(s, {"musicBtn", "soundBtn", "shakeBtn", "emojiBtn", "emojiBtn"});
    ASSERT_EQ(a[3]["met"], true);
    // Five presses fill a[5] to a[9], which puts the prefs at a[10].
    for (std::size_t i = 5; i < 10; ++i) EXPECT_EQ(a[i]["ok"], true) << a[i].dump();
    const Json& prefs = a[10];
    EXPECT_EQ(pref(prefs, "Music"), 0);
    EXPECT_EQ(pref(prefs, "Sound"), 0);
    EXPECT_EQ(pref(prefs, "Shake"), 0);
    EXPECT_EQ(pref(prefs, "Emoji"), 1) << "a second press switches back on";
    EXPECT_EQ(pref(prefs, "ScreenRotation"), Json());

    // The pictures follow the stored values when the menu opens again.
    auto b = menuRun(s, {"musicBtn"});
    // The first run left "Music" at 0, so one press must bring 1; a menu that ignored the stored
    // value would write 0 again. With a single press the prefs are at a[6].
    EXPECT_EQ(pref(b[6], "Music"), 1);
}

// Turns one digit of the developer code into the button to press. Here 2 is shake and 3 is sound,
// and a digit other than 1, 2 or 3 gives the emoji button.
const char* toggleOf(char digit) {
    switch (digit) {
        case '1':
            return "musicBtn";
        case '2':
            return "shakeBtn";
        case '3':
            return "soundBtn";
        default:
            return "emojiBtn";
    }
}

TEST(StartScreensE2E, DeveloperCodeSwitchesRotationOnlyAsTheFirstPresses) {
    std::vector<std::string> code;
    // The sequence comes from the menu panel itself, so the test keeps matching when the code
    // there changes.
    for (const char* d = MenuPanel60::DevCode(); *d; ++d) code.push_back(toggleOf(*d));
    // The same presses with one extra in front, so the code is complete but no longer starts at
    // the first press.
    std::vector<std::string> late{"soundBtn"};
    late.insert(late.end(), code.begin(), code.end());

    GameClient s("devcode");
    auto a = menuRun(s, code);
    EXPECT_EQ(pref(a[5 + code.size()], "ScreenRotation"), 1);

    // A second client, so that the rotation value stored by the first half does not reach this
    // one.
    GameClient t("devcode_late");
    auto b = menuRun(t, late);
    // Not equal to 1 accepts both a stored 0 and a key that was never written.
    EXPECT_NE(pref(b[5 + late.size()], "ScreenRotation"), 1) << "the code counts only from the first press";
}

}  // namespace

namespace {

using namespace e2e;

// Sends one phase of a touch at a raw position; a click takes a "down" and an "up" at the same
// point. The links are words inside a single label, so there is no node path of their own to tap.
Json press(double x, double y, const char* action) {
    return cmd("pointer", {{"action", action}, {"x", x}, {"y", y}});
}

// Where the words sit inside the English first-run consent label, from its top left corner.
struct Spot {
    const char* what;
    // Offsets are in the units of the label's rect and tied to its wording and line breaks, so a
    // change to the English text or the font means measuring them again.
    double dx, dy;
    const char* logged;  // the link text the click logs, or null
} const kSpots[] = {
    {"privacy link", 379, 40, "Privacy Policy"},
    {"terms link", 69, 71, "Terms of Use"},
    {"plain words", 20, 40, nullptr},
};

// One run measures the label, then each spot is pressed in a start of its own. These runs stop
// within the first frames, before loading could record consent, so the first-run label is still
// the one on screen.
TEST(StartScreensE2E, ConsentLinksOpenTheirPages) {
    GameClient s("links");
    auto where = s.runFromStart({cmd("frames", {{"n", 2}}), find("**/LoadPanel60/@firstAgreement/Label")});
    const Json& rect = where[1]["nodes"][0]["rect"];
    ASSERT_TRUE(rect.is_array());
    for (const Spot& spot : kSpots) {
        SCOPED_TRACE(spot.what);
        // The spot is the label's corner plus the offset: with a corner at 100, 900 the privacy
        // link is pressed at 479, 940.
        const double x = rect[0].get<double>() + spot.dx, y = rect[1].get<double>() + spot.dy;
        auto a = s.runFromStart({cmd("frames", {{"n", 2}}), cmd("log", {{"since", 0}}), press(x, y, "down"),
                                 press(x, y, "up"), cmd("log", {{"since", 0}})});
        // Both log queries ask since 0, so the later one repeats the earlier lines. The click
        // sound counts as caused by the press only if it is missing before and present after; the
        // plain words must cause none.
        const bool clicked = logHas(a[4], "音效：click") && !logHas(a[1], "音效：click");
        EXPECT_EQ(clicked, spot.logged != nullptr);
        if (spot.logged) {
            EXPECT_TRUE(logHas(a[4], spot.logged));
        }
    }
}

}  // namespace

namespace {

using namespace e2e;

// Each menu link is tracked and then opens its page through the native layer, which on desktop
// hands the configured address to the system's opener.
TEST(StartScreensE2E, MenuLinksTrackThenJump) {
    struct Case {
        const char* button;
        const char* tracked;
        const char* page;
        const char* scheme;  // of the address the opener gets
    } const cases[] = {{"intimityBtn", "eb_key1,4#", "PrivacyCenter", "http"},
                       {"clauseBtn", "eb_key1,5#", "TermsUseCenter", "http"},
                       {"informBtn", "eb_key1,6#", "Email", "mailto:"}};
    GameClient s("menu_links");
    std::vector<Json> c{advance(0.5), tap("**/TitlePanel60/@settingBtn"), advance(1.0)};
    for (const Case& k : cases) {
        c.push_back(tap(std::string("**/MenuPanel60/@") + k.button));
        c.push_back(cmd("native", {{"since", 0}}));
    }
    auto a = runPastGift(s, c);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].button);
        const Json& calls = a[5 + 2 * i]["calls"];
        ASSERT_TRUE(calls.is_array() && calls.size() >= 2) << a[5 + 2 * i].dump();
        const Json& track = calls[calls.size() - 2];
        const Json& jump = calls[calls.size() - 1];
        EXPECT_EQ(track["args"], Json::array({"512", "c_setting", cases[i].tracked}));
        EXPECT_EQ(jump["method"], "Jump");
        EXPECT_EQ(jump["args"], Json::array({cases[i].page, ""}));
    }
    // The opener runs on its own: give it a moment of real time to write its line.
    std::vector<std::string> opened;
    for (int tries = 0; tries < 100 && (opened = s.opened()).size() < std::size(cases); ++tries)
        ::usleep(20000);
    ASSERT_EQ(opened.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].button);
        const std::string& address = opened[i];
        EXPECT_TRUE(address.starts_with(cases[i].scheme)) << address;
        if (std::string(cases[i].scheme) == "http") {
            EXPECT_TRUE(address.starts_with("https://") || address.starts_with("http://")) << address;
        }
    }
}

}  // namespace
