// The skin screen from a fresh install: pieces paid by a treasure box show on the cards exactly
// as "Skin.json" holds them; a claim grants the count its dialog showed after a watched video and
// starts the cooldown, a refused video grants nothing; a complete skin shows complete; and a
// claim granted just before the game is killed is still there at the next start.

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/crypto/PrivateFileCodec.h"
#include "e2e/GameClient.h"

namespace {

using namespace e2e;

const std::string kScreen = "**/SkinPanel60";
std::string cardPath(int skin, const std::string& field) {
    return kScreen + "/@moveTra/Page1/Card" + std::to_string(skin) + "/" + field;
}

std::vector<float> piecesOnDisk(const fs::path& data) {
    const Json j =
        Json::parse(op::PrivateFileCodec::Decode(op::PrivateFileCodec::ReadAll(data / "Skin.json")));
    return j["mlPiecesSkin"].get<std::vector<float>>();
}
void setPiecesOnDisk(const fs::path& data, int skin, float pieces) {
    Json j = Json::parse(op::PrivateFileCodec::Decode(op::PrivateFileCodec::ReadAll(data / "Skin.json")));
    j["mlPiecesSkin"][static_cast<std::size_t>(skin)] = pieces;
    op::PrivateFileCodec::WriteAtomically(data / "Skin.json", op::PrivateFileCodec::Encode(j.dump()));
}
// A card's count as the game writes it: one optional decimal, then the total.
std::string countText(float pieces) {
    const float tenths = std::round(pieces * 10) / 10;
    const std::string n = tenths == std::floor(tenths) ? fmt::format("{}", static_cast<int>(tenths))
                                                       : fmt::format("{:.1f}", tenths);
    return n + "/500";
}
std::string text(const Json& findAnswer) {
    const Json t = field(firstNode(findAnswer), "text");
    return t.is_string() ? t.get<std::string>() : "";
}
// The pieces a claim dialog offers ("+10").
float offered(const Json& findAnswer) {
    const std::string t = text(findAnswer);
    return t.size() > 1 ? std::stof(t.substr(1)) : -1.f;
}

// Tracking events named `name` in a "native" answer.
int tracked(const Json& nativeAnswer, const std::string& name) {
    int n = 0;
    for (const auto& c : field(nativeAnswer, "calls")) {
        const Json a = field(c, "args");
        if (field(c, "method") == "Track" && a.is_array() && a.size() > 1 && a[1] == name) ++n;
    }
    return n;
}

std::vector<Json> openSkins() {
    return {tap("**/TitlePanel60/@prizeCenterBtn"), waitPanel("SkinPanel60", 5), advance(1.5)};
}
std::vector<Json> openClaim(int skin) {
    return {tap(cardPath(skin, "@claimBtn")), waitPanel("InquriyGetSkinPanel60", 5), advance(1.2),
            find("**/InquriyGetSkinPanel60/@debrisText")};
}

TEST(SkinsE2E, CardsFollowSkinJsonAndOnlyAWatchedVideoGrantsTheShownPieces) {
    GameClient s("skins");
    ASSERT_TRUE(s.start());
    // A box after every level: the first level's free box pays skin pieces.
    s.send(std::vector<Json>{setInt("BoxIntervalSwitch", 1), setInt("BoxIntervalIndex", 1)});
    ASSERT_TRUE(s.toBoard());
    for (const Json& c :
         {advance(1.0), cells(solution(1)), waitPanel("SettlementPanel60", 15), advance(3.0),
          tap("**/SettlementPanel60/@doubleNoADBtn"), waitPanel("BoxPanel60", 15), advance(1.5),
          tap("**/BoxPanel60/@openBtn[0]"), waitPanel("GetAllPanel60", 5), advance(3.2),
          tap("**/GetAllPanel60/@closeBtn"), waitGone("**/GetAllPanel60", 10), advance(1.0),
          tap("**/BoxPanel60/@closeBtn"), waitPref("LevelIndex", 2, 30), advance(2.0)})
        ASSERT_EQ(s.send(c)["ok"], true) << c.dump();
    std::vector<float> disk = piecesOnDisk(s.root() / "data");
    float paid = 0;
    for (float p : disk) paid += p;
    ASSERT_GT(paid, 0.f) << "the box paid pieces";

    // The screen opens on the middle page, every card as the file says.
    for (const Json& c : openSkins()) ASSERT_EQ(s.send(c)["ok"], true) << c.dump();
    EXPECT_EQ(field(firstNode(s.send(find(kScreen + "/@moveTra/Page1"))), "rect")[0], 0);
    EXPECT_EQ(field(firstNode(s.send(find(kScreen + "/@moveTra/Page0"))), "rect")[0], -750);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text(s.send(find(cardPath(i, "@loadlText")))), countText(disk[static_cast<std::size_t>(i)]))
            << "skin " << i;

    // A watched video grants exactly what the dialog showed and starts the cooldown.
    const Json before = s.send(cmd("native", {{"since", 0}}));
    EXPECT_EQ(tracked(before, "skin_show"), 1) << "the screen's opening is tracked";
    std::vector<Json> a = s.send(openClaim(0));
    const float offer = offered(a[3]);
    ASSERT_GT(offer, 0.f) << a[3].dump();
    a = s.send(std::vector<Json>{tap("**/InquriyGetSkinPanel60/@confirmBtn"),
                                 waitGone("**/InquriyGetSkinPanel60", 5), advance(0.5),
                                 find(cardPath(0, "@loadlText")), find(cardPath(0, "@claimBtn")),
                                 find(cardPath(0, "@claimBtn/Label"))});
    EXPECT_EQ(a[1]["met"], true);
    std::vector<float> after = piecesOnDisk(s.root() / "data");
    EXPECT_FLOAT_EQ(after[0], disk[0] + offer);
    EXPECT_EQ(text(a[3]), countText(after[0])) << "file and card agree";
    EXPECT_EQ(field(firstNode(a[4]), "interactable"), false);
    EXPECT_TRUE(text(a[5]).starts_with("4m5")) << text(a[5]);
    const Json granted0 = s.send(cmd("native", {{"since", field(before, "next")}}));
    EXPECT_EQ(tracked(granted0, "video_get_skin"), 1);
    EXPECT_EQ(tracked(granted0, "get_skin"), 1);

    // A refused video: the dialog stays, nothing is granted, no cooldown; cancelling changes nothing.
    s.send(cmd("ads", {{"rewarded", "refuse"}}));
    a = s.send(openClaim(1));
    ASSERT_GT(offered(a[3]), 0.f);
    a = s.send(std::vector<Json>{cmd("native", {{"since", 0}}), tap("**/InquriyGetSkinPanel60/@confirmBtn"),
                                 find("**/AdNotice60"), advance(2.0), cmd("state")});
    EXPECT_TRUE(shown(a[2])) << "the player is told there is no video";
    EXPECT_TRUE(panelOpen(a[4], "InquriyGetSkinPanel60")) << "the dialog stays open";
    EXPECT_EQ(tracked(s.send(cmd("native", {{"since", field(a[0], "next")}})), "video_get_skin"), 0);
    EXPECT_EQ(piecesOnDisk(s.root() / "data")[1], disk[1]);
    a = s.send(std::vector<Json>{tap("**/InquriyGetSkinPanel60/@cancelBtn"),
                                 waitGone("**/InquriyGetSkinPanel60", 5), find(cardPath(1, "@loadlText")),
                                 find(cardPath(1, "@claimBtn")), find(cardPath(1, "@claimBtn/Label"))});
    EXPECT_EQ(a[1]["met"], true);
    EXPECT_EQ(text(a[2]), countText(disk[1]));
    EXPECT_EQ(field(firstNode(a[3]), "interactable"), true);
    EXPECT_EQ(text(a[4]), "Claim");
    s.send(cmd("ads", {{"rewarded", "pay"}}));

    // Granted, then killed at once: the pieces are on disk and on the card at the next start.
    a = s.send(openClaim(2));
    const float granted = offered(a[3]);
    ASSERT_GT(granted, 0.f);
    s.send(std::vector<Json>{tap("**/InquriyGetSkinPanel60/@confirmBtn"), cmd("frames", {{"n", 2}})});
    ASSERT_TRUE(s.kill9());
    EXPECT_FLOAT_EQ(piecesOnDisk(s.root() / "data")[2], disk[2] + granted);

    // A complete skin shows complete.
    setPiecesOnDisk(s.root() / "data", 3, 499.5f);
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(s.toBoard());
    for (const Json& c : openSkins()) ASSERT_EQ(s.send(c)["ok"], true) << c.dump();
    a = s.send(std::vector<Json>{find(cardPath(2, "@loadlText")), find(cardPath(3, "@loadlText")),
                                 find(cardPath(3, "@fullMark")), find(cardPath(3, "@claimBtn")),
                                 find(cardPath(0, "@loadlText"))});
    EXPECT_EQ(text(a[0]), countText(disk[2] + granted));
    EXPECT_EQ(text(a[1]), "499.5/500");
    EXPECT_TRUE(shown(a[2])) << "complete";
    EXPECT_FALSE(shown(a[3])) << "no claim on a complete skin";
    EXPECT_EQ(text(a[4]), countText(disk[0] + offer));
    // The picture: the first run's virtual minutes ran ahead of the machine's clock, so the
    // cooldowns are brought back to what a player would see before the screen is opened again.
    s.send(std::vector<Json>{cmd("clock", {{"advance_ms", 60000}}), tap(kScreen + "/@closeBtn"),
                             waitGone(kScreen, 5)});
    s.send(openSkins());
    s.send(cmd("screenshot", {{"file", s.screenshot("skins-en.png")}}));
    EXPECT_EQ(s.quit(), 0);
}

}  // namespace
