// The game as a player gets it: installed with `cmake --install` into a prefix of its own, or
// unpacked from the .deb, then started from an unrelated folder with no --assets. Both must
// reach a playable board on what they installed alone, and carry what a desktop needs to list
// and launch them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// Standard output of a shell command and its exit status.
struct Ran {
    int status = -1;
    std::string out;
};
Ran run(const std::string& command) {
    Ran r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int s = ::pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return r;
}

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scratch folder under /tmp, away from the source tree: the build tree's lookup, which walks
// up from the program, must find nothing there.
struct Scratch {
    fs::path dir;
    explicit Scratch(const std::string& name)
        : dir(fs::temp_directory_path() / ("op_install_" + std::to_string(::getpid()) + "_" + name)) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
};

// One value of a desktop entry ("Icon", "Exec"), empty when absent.
std::string desktopValue(const std::string& entry, const std::string& key) {
    std::istringstream in(entry);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

// Starts the installed `program` from `cwd` on its own assets and waits for a playable board.
void plays(const fs::path& program, const fs::path& cwd) {
    GameClient g("installed");
    g.program = program;
    g.setAssets({});
    g.workDir = cwd;
    ASSERT_TRUE(g.start());
    EXPECT_TRUE(g.toBoard()) << "the installed game never showed a playable board";
    const Json state = g.send(cmd("state"));
    EXPECT_TRUE(panelOpen(state, "GamePanel60")) << state.dump();
    EXPECT_EQ(field(field(state, "level"), "file"), 1) << state.dump();
    EXPECT_EQ(g.quit(), 0);
}

// What the desktop reads under `prefix`: the launcher entry names the installed program and an
// icon that exists at several sizes, with the AppStream data beside it.
void desktopFilesUnder(const fs::path& prefix, const std::string& manPage) {
    const fs::path share = prefix / "share";
    const std::vector<fs::path> entries = [&] {
        std::vector<fs::path> v;
        for (const auto& e : fs::directory_iterator(share / "applications")) v.push_back(e.path());
        return v;
    }();
    ASSERT_EQ(entries.size(), 1u);
    const std::string id = entries[0].stem().string();
    const std::string entry = readAll(entries[0]);
    EXPECT_EQ(desktopValue(entry, "Exec"), "onepath");
    EXPECT_EQ(desktopValue(entry, "Icon"), id);
    for (const char* size : {"16x16", "48x48", "256x256"})
        EXPECT_TRUE(fs::is_regular_file(share / "icons/hicolor" / size / "apps" / (id + ".png"))) << size;
    EXPECT_TRUE(fs::is_regular_file(share / "icons/hicolor/scalable/apps" / (id + ".svg")));
    const std::string meta = readAll(share / "metainfo" / (id + ".metainfo.xml"));
    EXPECT_NE(meta.find("<id>" + id + "</id>"), std::string::npos);
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"),
              std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(share / "man/man6" / manPage));
    EXPECT_TRUE(fs::is_regular_file(share / "doc/onepath/LICENSE"));
    // The assets as the game reads them, without the notes kept beside them in the sources.
    EXPECT_TRUE(fs::is_regular_file(share / "onepath/Resources/Scenes/Start.json"));
    EXPECT_TRUE(fs::is_regular_file(share / "onepath/StreamingAssets/Localization/Localization.json"));
    EXPECT_TRUE(fs::is_regular_file(share / "onepath/StreamingAssets/Map/level650.json"));
    EXPECT_FALSE(fs::exists(share / "onepath/Resources/Sprites/README.md"));
}

TEST(Install, TheInstalledGamePlaysFromAnotherFolderWithoutBeingToldWhereItsFilesAre) {
    Scratch s("prefix");
    const fs::path prefix = s.dir / "usr";
    const Ran installed = run(std::string(ONEPATH_CMAKE_COMMAND) + " --install " +
                              quoted(ONEPATH_BINARY_DIR) + " --prefix " + quoted(prefix));
    ASSERT_EQ(installed.status, 0) << installed.out;
    desktopFilesUnder(prefix, "onepath.6");
    const Ran version = run(quoted(prefix / "bin/onepath") + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("onepath ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find(" (commit "), std::string::npos) << version.out;
    fs::create_directories(s.dir / "home");
    plays(prefix / "bin/onepath", s.dir / "home");
}

TEST(Install, TheDebHoldsTheGameDependsOnItsLibrariesAndPlaysUnpacked) {
    if (run("command -v dpkg-deb && command -v dpkg-shlibdeps").status != 0)
        GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is missing (dpkg-dev)";
    Scratch s("deb");
    const Ran made = run(quoted(fs::path(ONEPATH_SOURCE_DIR) / "platform/linux/make-deb") + " " +
                         quoted(ONEPATH_BINARY_DIR) + " " + quoted(s.dir / "out"));
    ASSERT_EQ(made.status, 0) << made.out;
    const fs::path deb = made.out.substr(0, made.out.find_last_not_of('\n') + 1);
    ASSERT_TRUE(fs::is_regular_file(deb)) << made.out;

    // Every package Depends names is a real one: the libraries the game was linked against here.
    const Ran depends = run("dpkg-deb --field " + quoted(deb) + " Depends");
    ASSERT_EQ(depends.status, 0) << depends.out;
    for (const char* lib : {"libc6", "libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-ttf-2.0-0",
                            "libsdl2-mixer-2.0-0", "libsqlite3-0", "libssl3"})
        EXPECT_NE(depends.out.find(lib), std::string::npos) << lib << " in " << depends.out;
    EXPECT_EQ(depends.out.find("-dev"), std::string::npos) << "a build package in Depends: " << depends.out;
    const Ran fields = run("dpkg-deb --field " + quoted(deb) + " Package Section Architecture Maintainer");
    EXPECT_NE(fields.out.find("Package: onepath"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Section: games"), std::string::npos) << fields.out;

    const Ran contents = run("dpkg-deb --contents " + quoted(deb));
    for (const char* f :
         {"./usr/games/onepath", "./usr/share/doc/onepath/copyright", "./usr/share/doc/onepath/changelog.gz",
          "./usr/share/man/man6/onepath.6.gz", "./usr/share/onepath/Resources/Scenes/Start.json"})
        EXPECT_NE(contents.out.find(f), std::string::npos) << f;

    const fs::path unpacked = s.dir / "root";
    const Ran x = run("dpkg -x " + quoted(deb) + " " + quoted(unpacked));
    ASSERT_EQ(x.status, 0) << x.out;
    desktopFilesUnder(unpacked / "usr", "onepath.6.gz");
    fs::create_directories(s.dir / "home");
    plays(unpacked / "usr/games/onepath", s.dir / "home");
}

}  // namespace
