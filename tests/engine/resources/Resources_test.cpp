/*
 * Checks lookup, caching and failure reporting of the resource store against the fixture folder on
 * disk. The fixture registers a loader for its own Blob type that counts its runs, so a test can
 * tell a cached result from a fresh load. Failures are checked through the log: a test takes a
 * mark with Log::next(), makes the call, then gathers the error lines added since. Root, loaders
 * and cache are reached through static calls, so SetUp sets them for each test and TearDown
 * empties the cache.
 */
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/log/Log.h"
#include "engine/resources/Template.h"

namespace fs = std::filesystem;
using eng::Resources;

namespace {

struct Blob {
    std::string bytes;
    fs::path file;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::setRoot(fs::path(ONEPATH_SOURCE_DIR) / "tests/engine/resources/fixture/Resources");
        loads = 0;
        // Registered anew for each test because the lambda captures this fixture object, and gtest
        // makes a new one per test.
        Resources::registerLoader<Blob>("Blob", {".bin", ".dat"}, [this](const fs::path& f) {
            ++loads;
            if (f.filename() == "c.dat") return std::shared_ptr<Blob>();  // a file the loader refuses
            return std::make_shared<Blob>(Blob{readAll(f), f});
        });
    }
    void TearDown() override { Resources::clearCache(); }

    // Keeps only error level lines, so warnings or notes logged in between do not upset the
    // counts. The mark must be taken before the call under test.
    std::vector<std::string> errorsSince(std::uint64_t mark) {
        std::vector<std::string> out;
        for (auto& l : eng::Log::since(mark))
            if (l.level == eng::LogLevel::Error) out.push_back(l.text);
        return out;
    }

    int loads = 0;
};

TEST_F(ResourcesTest, FindsByPathWithoutExtensionInLoaderOrderAndCaches) {
    auto a = Resources::load<Blob>("Blobs/a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->bytes, "A");
    auto b = Resources::load<Blob>("Blobs//./b");  // same resource, ".bin" before ".dat"
    ASSERT_TRUE(b);
    EXPECT_EQ(b->bytes, "B");
    EXPECT_EQ(Resources::load<Blob>("Blobs/b"), b);
    // Three Blob requests, but one run each for a and b: the repeated request returned the stored
    // pointer.
    EXPECT_EQ(loads, 2);

    // Types are cached apart: the same stem is a different resource for another type.
    auto text = Resources::load<eng::TextAsset>("Text/hello");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "{\"greeting\": \"hello\"}\n");  // .json is tried before .txt
    EXPECT_EQ(text->name, "hello");

    Resources::clearCache();
    EXPECT_NE(Resources::load<Blob>("Blobs/b"), nullptr);
    // b still holds the old object here, yet clearing the cache forces a new run, which takes the
    // count from 2 to 3.
    EXPECT_EQ(loads, 3);
}

TEST_F(ResourcesTest, FailuresAreOneErrorLineNamingThePathAndNull) {
    struct Unregistered {};
    struct Case {
        const char* name;
        std::function<std::shared_ptr<void>()> load;
        const char* says;
    };
    const Case cases[] = {
        {"missing file", [] { return Resources::load<Blob>("Blobs/nothing"); }, "Blobs/nothing"},
        {"wrong extension for the type", [] { return Resources::load<Blob>("Blobs/skip"); }, "Blobs/skip"},
        {"loader refuses", [] { return Resources::load<Blob>("Blobs/c"); }, "Blobs/c"},
        {"climbs out", [] { return Resources::load<Blob>("../Resources/Blobs/a"); }, "../Resources/Blobs/a"},
        {"absolute", [] { return Resources::load<Blob>("/etc/passwd"); }, "/etc/passwd"},
        {"empty", [] { return Resources::load<Blob>(""); }, "\"\""},
        {"no loader", [] { return Resources::load<Unregistered>("Blobs/a"); }, "no loader"},
    };
    for (const Case& c : cases) {
        std::uint64_t mark = eng::Log::next();
        EXPECT_EQ(c.load(), nullptr) << c.name;
        auto errors = errorsSince(mark);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << c.name << ": " << errors[0];
    }
    std::uint64_t mark = eng::Log::next();
    // The same missing path as in the first case, but tryLoad gives null without an error line.
    EXPECT_EQ(Resources::tryLoad<Blob>("Blobs/nothing"), nullptr);
    EXPECT_TRUE(errorsSince(mark).empty());
}

TEST_F(ResourcesTest, LoadAllTakesEachNameOnceInNameOrder) {
    // Listing includes c although its loader returns null for it, so a listed name is no promise
    // that loading works.
    EXPECT_EQ(Resources::list<Blob>("Blobs"), (std::vector<std::string>{"Blobs/a", "Blobs/b", "Blobs/c"}));
    auto all = Resources::loadAll<Blob>("Blobs");  // c is refused by its loader and left out
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->bytes, "A");
    EXPECT_EQ(all[1]->bytes, "B");
    EXPECT_EQ(Resources::loadAll<eng::TextAsset>("Text").size(), 2u);

    std::uint64_t mark = eng::Log::next();
    EXPECT_TRUE(Resources::loadAll<Blob>("NoSuchFolder").empty());
    EXPECT_EQ(errorsSince(mark).size(), 1u);
}

}  // namespace
