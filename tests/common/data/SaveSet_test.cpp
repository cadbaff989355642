#include "common/data/SaveSet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "common/crypto/PrivateFileCodec.h"
#include "common/data/JsonHelper60.h"

namespace fs = std::filesystem;

namespace {

struct Skin {
    std::vector<float> mlPiecesSkin;
    static constexpr auto jsonFields() {
        return std::tuple{eng::json::field("mlPiecesSkin", &Skin::mlPiecesSkin)};
    }
};

class SaveSetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("onepath_saveset_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
        return out;
    }
    fs::path dir;
};

// What editors and copies do to a file: none of it makes the player's pieces unreadable.
TEST_F(SaveSetFiles, APaddedPrivateFileStillReads) {
    const std::string body = op::PrivateFileCodec::Encode(R"({"mlPiecesSkin":[241,0,0,3]})");
    // Here the mark and spaces lie inside the encoded text, so they must be tolerated after
    // decoding, while the other rows need trimming before it.
    const std::string paddedJson =
        op::PrivateFileCodec::Encode("\xEF\xBB\xBF  {\"mlPiecesSkin\":[241,0,0,3]}\n");
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"trailing newline", body + "\n"},
        {"CRLF", body + "\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF" + body},
        {"mark and whitespace around", "\xEF\xBB\xBF \t" + body + " \n\n"},
        {"padded JSON inside", paddedJson},
    };
    // Both roots are the same folder, since only the persistent side is read here.
    const JsonHelper60 files(dir, dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("Skin.json", c.file);
        const Skin s = files.ReadFromPersistentData<Skin>("Skin.json");
        EXPECT_EQ(s.mlPiecesSkin, (std::vector<float>{241, 0, 0, 3}));
    }
    // With the mark and whitespace removed nothing is left, and that must be an error and not a
    // record with default values.
    write("Skin.json", "\xEF\xBB\xBF \n");
    EXPECT_THROW(files.ReadFromPersistentData<Skin>("Skin.json"), op::DataFileError)
        << "nothing left is no record";
}

TEST_F(SaveSetFiles, CorruptCopiesNeverReplaceEachOther) {
    for (const char* content : {"first", "second", "third"}) {
        // The same name is reused at once, so each corrupt copy needs its own name even when
        // hardly any time passes between moves.
        write("Order.json", content);
        EXPECT_FALSE(SaveSet::MoveAsideCorrupt(dir / "Order.json").empty());
    }
    std::set<std::string> kept;
    for (const auto& e : fs::directory_iterator(dir)) {
        // The prefix must match at position 0. As this holds for every file in the folder,
        // Order.json itself is gone: it was moved and not copied.
        EXPECT_EQ(e.path().filename().string().rfind("Order.json.corrupt-", 0), 0u) << e.path();
        std::ifstream in(e.path());
        std::string s;
        in >> s;
        kept.insert(s);
    }
    // Three different contents must remain; a copy that overwrote another would leave the set one
    // short.
    EXPECT_EQ(kept, (std::set<std::string>{"first", "second", "third"}));
}

TEST_F(SaveSetFiles, OnlyTheTemporariesOfInterruptedSavesAreRemoved) {
    // The first two names carry digits, an underscore and more digits after .tmp, and the third is
    // the preference store's backup temporary. Skin.json.tmp without digits and notes.tmp match
    // neither form and must stay.
    for (const char* n : {"Skin.json.tmp123_0", "Order.json.tmp9_14", "prefs.db.backup.tmp"}) write(n, "x");
    for (const char* n :
         {"Skin.json", "prefs.db", "notes.tmp", "Skin.json.tmp", "Skin.json.corrupt-20260101T000000Z"})
        write(n, "keep");
    EXPECT_EQ(SaveSet::RemoveStaleTemporaries(dir), 3);
    EXPECT_EQ(names(), (std::set<std::string>{"Skin.json", "prefs.db", "notes.tmp", "Skin.json.tmp",
                                              "Skin.json.corrupt-20260101T000000Z"}));
}

}  // namespace
