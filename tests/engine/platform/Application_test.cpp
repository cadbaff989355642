#include "engine/platform/Application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(Application, DataFolderFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/onepath"},
        {nullptr, "/home/p", "/home/p/.local/share/onepath"},
        {"", "/home/p", "/home/p/.local/share/onepath"},
        {"relative/dir", "/home/p", "/home/p/.local/share/onepath"},  // XDG ignores relative values
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::defaultDataDir(c.xdg, c.home, "onepath"), fs::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
    // With neither variable there is still some fallback folder; the test leaves open which one.
    EXPECT_FALSE(eng::defaultDataDir(nullptr, nullptr, "onepath").empty());
}

TEST(Application, AssetsRootIsTheNearestCompleteAssetsFolderUpwards) {
    fs::path root = fs::temp_directory_path() / ("onepath-app-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "Resources");
    fs::create_directories(root / "assets" / "StreamingAssets");
    fs::create_directories(root / "build" / "bin");
    fs::create_directories(root / "build" / "assets" / "Resources");  // incomplete: skipped
    // bin has no assets folder and build/assets lacks StreamingAssets, so the search goes on up to
    // root.
    EXPECT_EQ(eng::findAssetsRoot(root / "build" / "bin"), root / "assets");
    // The start folder itself is searched too, not just its parents.
    EXPECT_EQ(eng::findAssetsRoot(root), root / "assets");
    // Once complete, the nearer folder wins over root/assets from the same start.
    fs::create_directories(root / "build" / "assets" / "StreamingAssets");
    EXPECT_EQ(eng::findAssetsRoot(root / "build" / "bin"), root / "build" / "assets");
    fs::remove_all(root);
}

TEST(Application, AnInstalledProgramFindsItsAssetsUnderItsPrefixBeforeAnyBuildTree) {
    const fs::path root = fs::temp_directory_path() / ("onepath-prefix-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path prefix = root / "usr";
    auto complete = [](const fs::path& dir) {
        fs::create_directories(dir / "Resources");
        fs::create_directories(dir / "StreamingAssets");
    };
    fs::create_directories(prefix / "bin");
    complete(root / "assets");  // a build tree's lookup would find this one
    EXPECT_EQ(eng::assetsRootFor(prefix / "bin" / "game", "game"), root / "assets");
    complete(prefix / "share" / "game");
    EXPECT_EQ(eng::assetsRootFor(prefix / "bin" / "game", "game"), prefix / "share" / "game");
    EXPECT_EQ(eng::assetsRootFor(prefix / "bin" / "game", "other"), root / "assets");  // another program's

    // Started through a link elsewhere, the program still finds the share folder of its own prefix.
    std::ofstream(prefix / "bin" / "game") << "";
    fs::create_directories(root / "links");
    fs::create_symlink(prefix / "bin" / "game", root / "links" / "game");
    EXPECT_EQ(eng::assetsRootFor(root / "links" / "game", "game"), prefix / "share" / "game");
    EXPECT_EQ(eng::assetsRootFor({}, "game"), std::nullopt);
    fs::remove_all(root);
}

TEST(Application, ConfiguredFoldersWinAndTheDataFolderIsCreated) {
    fs::path root = fs::temp_directory_path() / ("onepath-appcfg-" + std::to_string(getpid()));
    fs::remove_all(root);
    // Nothing creates root/assets here, so the assets paths below must come from the configured
    // value without a check on disk.
    eng::Application::configure(root / "data" / "deep", root / "assets");
    EXPECT_EQ(eng::Application::persistentDataPath(), root / "data" / "deep");
    EXPECT_TRUE(fs::is_directory(root / "data" / "deep"));
    EXPECT_EQ(eng::Application::streamingAssetsPath(), root / "assets" / "StreamingAssets");
    EXPECT_EQ(eng::Application::resourcesPath(), root / "assets" / "Resources");
    EXPECT_EQ(eng::Application::platform(), "desktop");
    EXPECT_FALSE(eng::Application::isMobilePlatform());

    // Unconfigured, the repository's own assets folder is found from the test program.
    eng::Application::configure({}, {});
    EXPECT_EQ(eng::Application::dataPath(), fs::path(ONEPATH_SOURCE_DIR) / "assets");
    fs::remove_all(root);
}

}  // namespace
