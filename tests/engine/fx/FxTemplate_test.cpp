/*
 * Runs an effect end to end from data: an animation file is written to disk, a JSON template
 * refers to it, and the instance plays its animation and particle burst once the engine runs
 * frames. The resource root and the fx component types are registered before the template is
 * parsed and instantiated. The test then steps frames and compares both components on either side
 * of the half-second mark.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/SkeletonAnimation.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

using namespace eng;

// The way scenes use effects: a template names the animation set by resource path, and the
// instance plays its starting animation and its particle burst by itself.
TEST(FxTemplate, InstancePlaysItsAnimationAndBurstWithoutCode) {
    const auto root = std::filesystem::path(ONEPATH_BINARY_DIR) / "test-tmp" / "fx" / "Resources";
    std::filesystem::create_directories(root / "Spine");
    std::ofstream(root / "Spine" / "gift.json")
        << R"({"animations": {"animation": {"tracks": [{"node": "Lid", "property": "y", "keys": [[0, 0], [0.5, 50]]}]}}})";
    Resources::setRoot(root);
    registerFxComponents();

    auto tpl = Template::fromJson(R"({"name": "Gift", "components": [
        {"type": "SkeletonAnimation", "data": "Spine/gift", "animationName": "animation"},
        {"type": "ParticleSystem", "bursts": [[0, 12]], "startLifetime": [2, 2], "duration": 0.5}],
      "children": [{"name": "Lid"}]})",
                                  "Test/Gift");
    ASSERT_TRUE(tpl);
    ASSERT_TRUE(tpl->ok()) << tpl->errors().front();

    Engine engine;
    Node* ui = engine.scene().createRoot("UIRoot");
    Node* gift = tpl->instantiate(ui);
    ASSERT_TRUE(gift);
    auto* ps = gift->GetComponent<ParticleSystem>();
    auto* anim = gift->GetComponent<SkeletonAnimation>();
    EXPECT_EQ(ps->particleCount(), 12) << "played when enabled";
    std::vector<std::string> done;
    anim->AddCompleteListener([&](const std::string& n) { done.push_back(n); });
    bool resumed = false;
    engine.runFrames(1);  // Start plays the starting animation
    // The routine takes its pointers as parameters, not captures. The lambda is a temporary that
    // is gone after this statement, while parameters are copied into the coroutine frame and
    // survive the suspension.
    anim->startRoutine([](SkeletonAnimation* a, bool* flag) -> Routine {
        co_await a->WaitForComplete();
        *flag = true;
    }(anim, &resumed));
    engine.runFrames(20);
    EXPECT_FALSE(resumed) << "a third of a second in, the half-second animation still plays";
    // Together with the frames above this passes 0.5 s, so the animation completes and the
    // emitter's duration ends, while the 2 s particles live on.
    engine.runFrames(20);
    EXPECT_EQ(done, std::vector<std::string>{"animation"});
    EXPECT_TRUE(resumed);
    EXPECT_NEAR(gift->find("Lid")->localPosition().y, 50, 1e-3f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 12) << "still flying";
    Resources::clearCache();
}
