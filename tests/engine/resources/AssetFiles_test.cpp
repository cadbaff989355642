#include "engine/resources/AssetFiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"

namespace fs = std::filesystem;
namespace assets = eng::assets;

namespace {

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// An assets root in a temporary folder, made the game's assets root for the test.
class AssetFilesTest : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("assetfiles-" + std::to_string(::getpid()));

    void SetUp() override {
        fs::remove_all(root);
        write(root / "Resources/Sprites/a.svg", "<svg/>");
        write(root / "Resources/Sprites/b.png", "png");
        write(root / "Resources/Sprites/Deep/c.svg", "<svg/>");
        write(root / "StreamingAssets/Fonts/F.ttf", "font");
        eng::Application::configure(root / "data", root);
        assets::reset();
    }
    void TearDown() override {
        eng::Application::configure({}, {});
        eng::Resources::setRoot(eng::Application::resourcesPath());
        assets::reset();
        fs::remove_all(root);
    }
};

TEST_F(AssetFilesTest, IndexOfListsEveryFileSortedAndSkipsItself) {
    write(root / assets::kIndexFile, "stale\n");
    EXPECT_EQ(assets::indexOf(root),
              "Resources/Sprites/Deep/c.svg\nResources/Sprites/a.svg\nResources/Sprites/b.png\n"
              "StreamingAssets/Fonts/F.ttf\n");
}

// A packed root answers from its index only: a file the build did not list does not exist for the
// game even when the folder holds it, and a listed one is read through the same stream.
TEST_F(AssetFilesTest, PackedRootAnswersFromItsIndex) {
    write(root / assets::kIndexFile,
          "Resources/Sprites/a.svg\r\nResources/Sprites/Deep/c.svg\n\nStreamingAssets/Fonts/F.ttf\n");
    EXPECT_TRUE(assets::exists(root / "Resources/Sprites/a.svg"));
    EXPECT_TRUE(assets::exists(root / "Resources/Sprites/./a.svg"));
    EXPECT_FALSE(assets::exists(root / "Resources/Sprites/b.png"));
    EXPECT_EQ(assets::list(root / "Resources/Sprites"), std::vector<std::string>{"a.svg"});
    EXPECT_EQ(assets::list(root / "Resources/Sprites/"), std::vector<std::string>{"a.svg"});
    EXPECT_EQ(assets::read(root / "StreamingAssets/Fonts/F.ttf"), "font");
    EXPECT_EQ(assets::read(root / "Resources/Sprites/b.png"), std::nullopt);
    EXPECT_EQ(assets::open(root / "Resources/Nope.svg"), nullptr);

    // Resources finds what the index lists, by the same rules.
    eng::Resources::setRoot(root / "Resources");
    EXPECT_TRUE(eng::Resources::locate("Sprites/a", {".png", ".svg"}).has_value());
    EXPECT_FALSE(eng::Resources::locate("Sprites/b", {".png"}).has_value());
}

// Without an index the folder itself is asked, each time: files written while the game runs count.
TEST_F(AssetFilesTest, UnpackedRootAsksTheFolder) {
    EXPECT_EQ(assets::list(root / "Resources/Sprites"), (std::vector<std::string>{"a.svg", "b.png"}));
    EXPECT_FALSE(assets::exists(root / "Resources/Sprites/new.svg"));
    write(root / "Resources/Sprites/new.svg", "<svg/>");
    EXPECT_TRUE(assets::exists(root / "Resources/Sprites/new.svg"));
    EXPECT_FALSE(assets::exists(root / "Resources/Sprites/Deep"));  // a folder is no file
    EXPECT_EQ(assets::read(root / "Resources/Sprites/b.png"), "png");
}

// Files outside a packed root (a test's own folder, the data folder) are still found on disk.
TEST_F(AssetFilesTest, PathsOutsideThePackedRootUseTheDisk) {
    write(root / assets::kIndexFile, "Resources/Sprites/a.svg\n");
    const fs::path outside = root.parent_path() / ("assetfiles-outside-" + std::to_string(::getpid()));
    write(outside / "x.json", "{}");
    EXPECT_TRUE(assets::exists(outside / "x.json"));
    EXPECT_EQ(assets::read(outside / "x.json"), "{}");
    fs::remove_all(outside);
}

}  // namespace
