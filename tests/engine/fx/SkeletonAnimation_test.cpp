/*
 * Drives a SkeletonAnimation by hand on a small node tree and checks the pose, the completion
 * callbacks and the error reports. Time moves only through Advance, so each expected value follows
 * from the key times in the JSON below. The fixture builds a new tree for each test and collects
 * the names of completed animations in one list.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/fx/SkeletonAnimation.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"

using namespace eng;

namespace {

// A key is time, value and an optional easing name. "open" gives no duration and ends with its
// last key at 1 s, while "idle" states 0.5 s.
const char* kBox = R"({"animations": {
  "open": {"tracks": [
    {"node": "Lid", "property": "rotation", "keys": [[0, 0], [1, -40]]},
    {"node": "Lid", "property": "y", "keys": [[0, 0], [1, 30, "OutQuad"]]},
    {"node": "Glow", "property": "alpha", "keys": [[0, 0], [0.5, 1, "Stepped"]]}]},
  "idle": {"duration": 0.5, "tracks": [
    {"node": "", "property": "scale", "keys": [[0, 1], [0.25, 1.1], [0.5, 1]]}]}
}})";

struct AnimatedBox : ::testing::Test {
    void SetUp() override {
        root = Node::create("Box");
        lid = root->addChild("Lid");
        // With a rest position other than zero, an offset can be told from an absolute value: a y
        // key of 30 ends at 50, not at 30.
        lid->setLocalPosition({10, 20, 0});
        glow = root->addChild("Glow")->AddComponent<Image>();
        glow->color.a = 0.8f;
        anim = root->AddComponent<SkeletonAnimation>();
        anim->data = AnimationSet::parse(kBox, "box");
        ASSERT_TRUE(anim->data);
        anim->AddCompleteListener([this](const std::string& n) { completed.push_back(n); });
    }
    // The tree owns the nodes and components that the raw pointers below refer to, so they are
    // valid only while root lives.
    std::unique_ptr<Node> root;
    Node* lid = nullptr;
    Image* glow = nullptr;
    SkeletonAnimation* anim = nullptr;
    std::vector<std::string> completed;
};

}  // namespace

TEST_F(AnimatedBox, KeysMoveTheChildrenFromTheirRestPose) {
    ASSERT_TRUE(anim->Play("open"));
    anim->Advance(0.5f);
    EXPECT_NEAR(lid->localRotationZ(), -20, 1e-3f);
    // Out-quad gives 1 - (1 - 0.5)^2 = 0.75, so y is 20 + 22.5 = 42.5.
    EXPECT_NEAR(lid->localPosition().y, 20 + 30 * 0.75f, 1e-3f) << "out-quad at half time is 3/4 of the way";
    EXPECT_NEAR(lid->localPosition().x, 10, 1e-6f);
    // The alpha key works as a factor on the rest alpha: 1 * 0.8 stays 0.8.
    EXPECT_NEAR(glow->color.a, 0.8f, 1e-6f) << "stepped key: jumps at 0.5";
    anim->Advance(0.1f);
    EXPECT_NEAR(glow->color.a, 0.8f, 1e-6f);
    // The steps add up to 1.2 s against a length of 1 s.
    anim->Advance(0.6f);  // past the end
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(lid->localRotationZ(), -40, 1e-3f) << "holds the last pose";
    EXPECT_EQ(completed, std::vector<std::string>{"open"});
    anim->ResetPose();
    EXPECT_NEAR(lid->localRotationZ(), 0, 1e-6f);
    EXPECT_NEAR(lid->localPosition().y, 20, 1e-6f);
}

TEST_F(AnimatedBox, LoopsCompleteEachRoundAndQueuedAnimationsFollow) {
    anim->Play("idle", true);
    // 1.1 s is two rounds of 0.5 s and 0.1 s of the third, so the listener must hear two
    // completions from a single Advance.
    anim->Advance(1.1f);  // two rounds in one step
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(completed, (std::vector<std::string>{"idle", "idle"}));
    EXPECT_NEAR(anim->time(), 0.1f, 1e-4f);

    completed.clear();
    // Play cuts off the running loop without a completion for it, which is why only "open" is in
    // the list below.
    anim->Play("open");
    anim->Queue("idle", true);
    anim->Advance(1.0f);
    EXPECT_EQ(completed, std::vector<std::string>{"open"});
    EXPECT_EQ(anim->current(), "idle");
    EXPECT_TRUE(anim->isPlaying());

    // A listener that starts another animation wins over the queue.
    anim->Play("open");
    anim->Queue("idle");
    // This listener runs beside the one from SetUp and calls Play while Advance is still handling
    // the completion.
    anim->AddCompleteListener([this](const std::string& n) {
        if (n == "open") anim->Play("idle", true);
    });
    anim->Advance(1.0f);
    EXPECT_EQ(anim->current(), "idle");
}

TEST_F(AnimatedBox, UnknownNamesAndBadDataAreReported) {
    // Taking the mark before the call limits the log search to lines written from here on.
    const auto from = Log::next();
    EXPECT_FALSE(anim->Play("baoxiang-9"));
    EXPECT_FALSE(anim->isPlaying());
    ASSERT_FALSE(Log::since(from).empty());
    EXPECT_NE(Log::since(from).back().text.find("baoxiang-9"), std::string::npos);

    struct Case {
        const char* json;
        const char* why;
    } bad[] = {
        {"[]", "JSON object"},
        {R"({"animations": {"a": {"tracks": [{"node": "x", "property": "wobble", "keys": [[0, 1]]}]}}})",
         "wobble"},
        {R"({"animations": {"a": {"tracks": [{"node": "x", "property": "x", "keys": [[0]]}]}}})", "key"},
        {R"({"animations": {"a": {"tracks": [{"node": "x", "property": "x", "keys": [[0, 1, "Wiggly"]]}]}}})",
         "Wiggly"},
    };
    // Each rejected text must return null and name its culprit in the message, such as the unknown
    // property or easing.
    for (const auto& c : bad) {
        std::string why;
        EXPECT_EQ(AnimationSet::parse(c.json, "bad", &why), nullptr) << c.json;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}
