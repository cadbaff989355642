/*
 * Covers turning a URL or plain path into a local file path, and reading that file whole. Remote
 * and malformed addresses are refused with an empty path and an error text, and the reader reports
 * its failures the same way through ok, text and error, without throwing.
 */
#include "engine/platform/UrlRead.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(UrlRead, LocalUrlsAndPlainPathsNameTheFile) {
    struct Case {
        const char* url;
        const char* path;  // nullptr: refused
    };
    const Case cases[] = {
        {"file:///data/Map/level1.json", "/data/Map/level1.json"},
        {"file:////data/Map/level1.json", "/data/Map/level1.json"},  // "file:///" + "/abs"
        {"FILE://localhost/data/a b.json", "/data/a b.json"},
        {"file:/data/x.json", "/data/x.json"},
        {"/data/x%20y.json", "/data/x%20y.json"},  // taken literally
        {"relative/x.json", "relative/x.json"},
        {"http://example.com/x.json", nullptr},
        {"https://example.com/x.json", nullptr},
        {"jar:file:///a.apk!/assets/x.json", nullptr},
        {"file://otherhost/x.json", nullptr},
        {"file:relative.json", nullptr},
        {"", nullptr},
    };
    // Plain paths are not percent-decoded, so "%20" stays as three characters, while the scheme is
    // matched without regard to case.
    for (const Case& c : cases) {
        std::string error;
        fs::path p = eng::localPathOfUrl(c.url, &error);
        if (c.path) {
            EXPECT_EQ(p, fs::path(c.path)) << c.url;
        } else {
            EXPECT_TRUE(p.empty()) << c.url;
            EXPECT_FALSE(error.empty()) << c.url;
        }
    }
}

TEST(UrlRead, ReadsWholeFilesAndReportsFailures) {
    fs::path dir = fs::temp_directory_path() / ("onepath-url-" + std::to_string(getpid()));
    fs::create_directories(dir / "folder");
    // The explicit length of 17 (12 bytes up to the newline, the NUL, then "tail") keeps the text
    // after the NUL, which a plain literal would lose. With the 70000 filler bytes the body is
    // 70017 long.
    const std::string body = std::string("{\"level\":1}\n\0tail", 17) + std::string(70000, 'x');
    std::ofstream(dir / "level1.json", std::ios::binary) << body;
    std::ofstream(dir / "empty.json").close();

    auto ok = eng::readUrlText("file:///" + (dir / "level1.json").string());
    EXPECT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.text, body);
    // An empty file is a success with empty text, so callers must look at ok and not at the text
    // to detect failure.
    auto empty = eng::readUrlText((dir / "empty.json").string());
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.text, "");

    // The folder is a case of its own: Linux lets a directory be opened for reading and fails only
    // at the read, so a check on opening alone would miss it.
    for (const std::string& url :
         {"file:///" + (dir / "missing.json").string(), "file://" + (dir / "folder").string(),
          std::string("http://127.0.0.1/level1.json")}) {
        auto r = eng::readUrlText(url);
        EXPECT_FALSE(r.ok) << url;
        EXPECT_EQ(r.text, "") << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
    fs::remove_all(dir);
}

}  // namespace
