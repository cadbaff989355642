// Balances and the level-end record are written by the economy alone (and the developer panel's
// direct entry): a screen that set one itself would bypass the synced, reported save.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(WalletWriters, OnlyTheEconomyWritesBalancesAndTheLevelEndRecord) {
    const fs::path src = fs::path(ONEPATH_SOURCE_DIR) / "src";
    const std::regex write(
        R"re((Set\s*\(\s*(op::)?keys::(MoneyCount|AmazonCount|Stage)\b)|(Set(Int|Float)\s*\(\s*"(MoneyCount|AmazonCount|Stage)"))re");
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const fs::path rel = fs::relative(e.path(), src);
        const std::string top = rel.begin()->string();
        if (!e.is_regular_file() || top == "economy" || top == "devtools") continue;
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        ++files;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            const auto code = line.substr(0, line.find("//"));
            EXPECT_FALSE(std::regex_search(code, write)) << rel.string() << ":" << n << ": " << line;
        }
    }
    EXPECT_GT(files, 100) << "the source tree was not found";
}

}  // namespace
