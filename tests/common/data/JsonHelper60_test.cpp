#include "common/data/JsonHelper60.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/TestKey.h"
#include "common/crypto/Crypto.h"
#include "common/data/JsonManager60.h"

namespace fs = std::filesystem;

namespace {

// One text, one integer and one list give the round trips three kinds of field. The order in
// jsonFields is also the order in the written JSON, which the shipped-file test compares
// literally.
struct Note {
    std::string name;
    int count = 0;
    std::vector<float> amounts;
    static constexpr auto jsonFields() {
        return std::tuple{eng::json::field("name", &Note::name), eng::json::field("count", &Note::count),
                          eng::json::field("amounts", &Note::amounts)};
    }
    // Floats are compared exactly, so amounts such as 0.001f must survive the text form without
    // any loss.
    bool operator==(const Note&) const = default;
};

// Binary mode returns the stored bytes unchanged. A file that cannot be opened reads as empty
// text.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a test reads the file.
    std::ofstream(p, std::ios::binary) << text;
}

class PrivateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so different tests run in parallel do not delete
        // each other's files.
        root = fs::temp_directory_path() /
               ("onepath_jsonhelper_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run may have left, since TearDown does not run after a
        // crash.
        fs::remove_all(root);
        helper = JsonHelper60(root / "data", root / "shipped");
    }
    void TearDown() override { fs::remove_all(root); }
    // Throws if the folder does not exist. The listing order is unspecified, which does not matter
    // for the single file expected here.
    std::vector<std::string> filesIn(const fs::path& dir) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        return out;
    }
    fs::path root;
    JsonHelper60 helper;
};

TEST_F(PrivateFiles, SavedRecordReadsBackAndTheFileHoldsOnlyTheLastSave) {
    const Note first{"first", 1, {0.5f}};
    const Note second{"second, ünïcode ✓", 2, {37.5f, 0.001f}};
    helper.WriteToPersistentData("Skin.json", first, true);
    helper.WriteToPersistentData("Skin.json", second, true);  // append has no effect

    EXPECT_EQ(helper.ReadFromPersistentData<Note>("Skin.json"), second);
    // The last good copy beside it, no temporary left behind.
    auto files = filesIn(root / "data");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Skin.json", "Skin.json.bak"}));
    const std::string stored = slurp(root / "data" / "Skin.json");
    ASSERT_TRUE(op::crypto::base64Decode(stored).has_value()) << stored;
    EXPECT_EQ(stored.find("second"), std::string::npos);
}

TEST_F(PrivateFiles, DamagedFilesAreErrorsForTheCaller) {
    const std::string otherKey(32, 'z');
    // The rows fail at successive stages: Base64, block size, padding or parsing under the wrong
    // key, JSON, and the record's shape. The truncated row keeps 24 characters, which are valid
    // Base64 for 18 bytes and so not a whole number of 16-byte blocks.
    const std::pair<const char*, std::string> cases[] = {
        {"not base64", "%%%not base64%%%"},
        {"not whole blocks", op::crypto::base64Encode("abc")},
        {"other key", op::crypto::base64Encode(op::crypto::aes256EcbEncrypt(otherKey, R"({"name":"x"})"))},
        {"not JSON", op::PrivateFileCodec::Encode("definitely not json")},
        {"not an object", op::PrivateFileCodec::Encode("[1,2,3]")},
        {"truncated", op::PrivateFileCodec::Encode(R"({"name":"abcdefghijklmnopqrstuvwxyz"})").substr(0, 24)},
    };
    for (const auto& [what, content] : cases) {
        spit(root / "data" / "Order.json", content);
        EXPECT_THROW(helper.ReadFromPersistentData<Note>("Order.json"), op::DataFileError) << what;
    }
    EXPECT_THROW(helper.ReadFromPersistentData<Note>("Missing.json"), op::DataFileError);
}

TEST_F(PrivateFiles, ManagerDefaultsAddressOrderJsonAndReadingNothingCreatesNothing) {
    JsonManager60 manager(helper);
    // The manager reports absence as an empty optional, where the helper's own read of a missing
    // file throws.
    EXPECT_FALSE(manager.Read<Note>().has_value());
    EXPECT_FALSE(fs::exists(root / "data" / "Order.json"));

    manager.Save(Note{"order", 3, {}});
    EXPECT_TRUE(fs::exists(root / "data" / "Order.json"));
    EXPECT_EQ(manager.Read<Note>().value_or(Note{}).name, "order");

    manager.Save(Note{"in folder", 4, {}}, std::string("Skin"), std::string("sub/"));
    // Count 4 tells this record from the default one saved above with 3, so name and folder both
    // take part in the lookup.
    EXPECT_EQ(manager.Read<Note>(std::string("Skin"), std::string("sub/")).value_or(Note{}).count, 4);

    manager.Remove();
    EXPECT_FALSE(fs::exists(root / "data" / "Order.json"));
    EXPECT_FALSE(manager.Read<Note>().has_value());
}

TEST_F(PrivateFiles, ShippedFilesArePlainJsonAndMissingOnesLogTheLocation) {
    JsonManager60 manager(helper);
    manager.Save(Note{"shipped", 5, {}}, std::string("Config"), std::string(),
                 DataExistPath::StreamingAssetsPath);
    // Shipped files are compact JSON without encryption, and an empty list is written out and not
    // left out.
    EXPECT_EQ(slurp(root / "shipped" / "Config.json"), R"({"name":"shipped","count":5,"amounts":[]})");
    EXPECT_EQ(
        manager.Read<Note>(std::string("Config"), std::string(), DataExistPath::StreamingAssetsPath)->count,
        5);

    // Marks the log position first, so that lines from earlier tests in the same process are not
    // counted.
    const auto from = eng::Log::next();
    // The raw read answers a missing file with empty text and the typed read with an empty
    // optional; neither throws.
    EXPECT_EQ(helper.ReadFromStreamAssets("Config/Nothing.json"), "");
    EXPECT_FALSE(helper.TryReadFromStreamAssets<Note>("Config/Nothing.json").has_value());
    const auto lines = eng::Log::since(from);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].level, eng::LogLevel::Error);
    EXPECT_EQ(lines[0].text,
              "error : file://" + fs::absolute(root / "shipped").string() + "/Config/Nothing.json");
}

TEST_F(PrivateFiles, RemovingAMissingFileOnlyLogs) {
    const auto from = eng::Log::next();
    helper.RemoveFile("Skin.json");
    const auto lines = eng::Log::since(from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "File Skin.json is not Exist in " + (root / "data").string() + "!");
}

// The file format is what the openssl command line speaks, for every padding length.
class OpensslInterop : public PrivateFiles {
protected:
    // Discards error output and returns the status from std::system, where zero means that the
    // command succeeded.
    static int run(const std::string& cmd) { return std::system((cmd + " 2>/dev/null").c_str()); }
};

TEST_F(OpensslInterop, FilesDecryptWithOpensslAndOpensslFilesReadBack) {
    const std::string key = buildAesKey();
    // Checked before the openssl probe, so a missing key is a failure even on a machine where the
    // rest would be skipped.
    ASSERT_EQ(key.size(), 32u) << "ONEPATH_AES_KEY not found in the build cache";
    if (run("openssl version >/dev/null") != 0) GTEST_SKIP() << "no openssl command line";
    const std::string k = hexOf(key);
    for (int pad = 1; pad <= 16; ++pad) {
        const int base = static_cast<int>(eng::json::dump(Note{}).size());
        // Picks the name length that leaves the wanted padding. An empty note is 34 bytes, so pad
        // 1 needs 13 letters: 47 bytes, one short of a block. Adding 32 keeps the left side of the
        // remainder positive, since the difference can fall to -15.
        const int nameLength = ((16 - pad) - base % 16 + 32) % 16;
        const Note note{std::string(static_cast<std::size_t>(nameLength), 'n'), 0, {}};
        const std::string json = eng::json::dump(note);
        // Confirms the arithmetic above, so a change in the JSON layout cannot silently leave some
        // padding length untested.
        ASSERT_EQ(16 - static_cast<int>(json.size() % 16), pad);

        helper.WriteToPersistentData("Out.json", note);
        const auto out = root / "plain.txt";
        // The key is passed as hex, and -A makes openssl take the Base64 as a single line, which
        // is how the helper stores it.
        ASSERT_EQ(run("openssl enc -d -aes-256-ecb -K " + k + " -base64 -A -in " +
                      (root / "data" / "Out.json").string() + " -out " + out.string()),
                  0);
        EXPECT_EQ(slurp(out), json) << pad;

        spit(root / "in.json", json);
        // The data folder already exists because the helper wrote Out.json there first; openssl
        // does not create folders.
        ASSERT_EQ(run("openssl enc -aes-256-ecb -K " + k + " -base64 -A -in " + (root / "in.json").string() +
                      " -out " + (root / "data" / "In.json").string()),
                  0);
        EXPECT_EQ(helper.ReadFromPersistentData<Note>("In.json"), note) << pad;
    }
}

}  // namespace

namespace {

// A private file whose main copy no longer decodes comes back from its last good copy; the
// damaged one is kept aside.
TEST_F(PrivateFiles, ADamagedFileGivesWayToItsLastGoodCopy) {
    const Note first{"first", 1, {0.5f}};
    const Note second{"second", 2, {1.5f}};
    struct Case {
        const char* name;
        const char* damage;  // what the main file holds afterwards
    };
    const Case cases[] = {{"not Base64", "%%%"}, {"not a record", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root / "data");
        helper.WriteToPersistentData("Skin.json", first);
        helper.WriteToPersistentData("Skin.json", second);
        spit(root / "data" / "Skin.json", c.damage ? c.damage : op::PrivateFileCodec::Encode("[1, 2]"));
        EXPECT_EQ(helper.ReadFromPersistentData<Note>("Skin.json"), first);
        EXPECT_EQ(helper.ReadFromPersistentData<Note>("Skin.json"), first) << "the main file is whole again";
        int aside = 0;
        for (const auto& f : filesIn(root / "data"))
            if (f.rfind("Skin.json.corrupt-", 0) == 0) ++aside;
        EXPECT_EQ(aside, 1);
    }
    // Both damaged: the reader hears of it.
    spit(root / "data" / "Skin.json", "%%%");
    spit(root / "data" / "Skin.json.bak", "%%%");
    EXPECT_THROW(helper.ReadFromPersistentData<Note>("Skin.json"), op::DataFileError);
}

// A file of the set replaced by a link to a file elsewhere: a save replaces the link, never
// writes through it.
TEST_F(PrivateFiles, ASaveNeverWritesThroughALink) {
    const fs::path outside = root / "outside.txt";
    for (const char* linked : {"Skin.json", "Skin.json.bak", "Order.json"}) {
        SCOPED_TRACE(linked);
        fs::remove_all(root / "data");
        spit(outside, "not the game's");
        helper.WriteToPersistentData(std::string(linked).substr(0, std::string(linked).find(".json") + 5),
                                     Note{"old", 1, {}});
        fs::remove(root / "data" / linked);
        fs::create_symlink(outside, root / "data" / linked);
        helper.WriteToPersistentData("Skin.json", Note{"new", 2, {}});
        helper.WriteToPersistentData("Order.json", Note{"new", 2, {}});
        EXPECT_EQ(slurp(outside), "not the game's");
    }
}

}  // namespace
