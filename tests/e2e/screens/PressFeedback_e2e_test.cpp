// A button grows by a tenth while the finger holds it and is back to its size when let go.

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

Json rectOf(const Json& findAnswer) {
    return field(firstNode(findAnswer), "rect");
}

TEST(PressFeedback, AHeldButtonGrowsAndComesBack) {
    GameClient g("press_feedback");
    g.walkFirstVisit = false;
    ASSERT_TRUE(g.start());
    const std::string claim = "**/FirstGuidancePanel60/Content/Claim";
    ASSERT_EQ(g.send(waitNode("**/BlockParent/*", 30))["met"], true);
    g.send(advance(2.0));
    const Json rest = rectOf(g.send(find(claim)));
    ASSERT_TRUE(rest.is_array());
    const double w = rest[2].get<double>(), h = rest[3].get<double>();
    const double x = rest[0].get<double>() + w / 2, y = rest[1].get<double>() + h / 2;

    g.send(cmd("pointer", {{"action", "down"}, {"x", x}, {"y", y}}));
    const Json held = rectOf(g.send(find(claim)));
    ASSERT_TRUE(held.is_array());
    EXPECT_NEAR(held[2].get<double>(), w * 1.1, 0.5);
    EXPECT_NEAR(held[3].get<double>(), h * 1.1, 0.5);

    g.send(cmd("pointer", {{"action", "up"}, {"x", x}, {"y", y}}));
    const Json released = rectOf(g.send(find(claim)));  // the claim starts the screen's closing
    ASSERT_TRUE(released.is_array());
    EXPECT_NEAR(released[2].get<double>(), w, 0.5);
    EXPECT_EQ(g.quit(), 0);
}

}  // namespace
