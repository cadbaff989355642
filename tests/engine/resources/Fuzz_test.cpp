// Damaged templates must give error lines and safe defaults, never a crash or a sanitizer
// report (CI runs this under ASan and UBSan).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/log/Log.h"
#include "engine/resources/Mutator.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TestComponents.h"

namespace fs = std::filesystem;

namespace {

std::string fixture(const char* name) {
    std::ifstream in(fs::path(ONEPATH_SOURCE_DIR) / "tests/engine/resources/fixture/Resources" / name);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(TemplateFuzz, DamagedTemplatesNeverCrash) {
    testcomp::registerAll();
    eng::Resources::setRoot(fs::path(ONEPATH_SOURCE_DIR) / "tests/engine/resources/fixture/Resources");
    const std::string inputs[] = {fixture("UI/Panel.json"), fixture("Parts/Row.json")};
    ASSERT_FALSE(inputs[0].empty());

    eng::Log::setStderrEnabled(false);
    testfuzz::Mutator m(20261222);
    int built = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = m.mutate(inputs[i % 2]);
        auto tpl = eng::Template::fromJson(text, "Fuzz/Panel");
        if (!tpl) continue;
        ++built;
        // Whatever was built must copy cleanly too.
        auto copy = tpl->instantiateDetached();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->childCount(), tpl->root().childCount());
    }
    eng::Log::setStderrEnabled(true);
    eng::Resources::clearCache();
    EXPECT_GT(built, 100);  // the mutations must leave enough templates to exercise binding
}

}  // namespace
