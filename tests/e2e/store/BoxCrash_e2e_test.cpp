// One treasure box opening, killed at every durable write it makes in turn (preference commits,
// backups, the skin file's temporary and rename): after each restart the box's points, dollars
// and pieces are either all there, once, or none of them.

#include <cstdlib>
#include <numeric>
#include <regex>

#include "common/crypto/PrivateFileCodec.h"
#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// What the player owns: the balances and the pieces on disk.
struct Owned {
    float money = 0, points = 0, pieces = 0;
    bool operator==(const Owned&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Owned& w) {
    return o << "{money " << w.money << ", points " << w.points << ", pieces " << w.pieces << "}";
}

float piecesOnDisk(const fs::path& data) {
    if (!fs::exists(data / "Skin.json")) return 0;
    const Json j =
        Json::parse(op::PrivateFileCodec::Decode(op::PrivateFileCodec::ReadAll(data / "Skin.json")));
    const auto v = j["mlPiecesSkin"].get<std::vector<float>>();
    return std::accumulate(v.begin(), v.end(), 0.f);
}

float prefFloat(const Json& prefs, const char* key) {
    const Json v = pref(prefs, key);
    return v.is_number() ? v.get<float>() : 0.f;
}

// The highest write number a "log" answer reports (the game logs them when counting).
int lastWrite(const Json& log) {
    static const std::regex kLine(R"(durable write ([0-9]+):)");
    int last = 0;
    for (const auto& l : field(log, "lines")) {
        std::smatch m;
        const std::string t = l["text"].get<std::string>();
        if (std::regex_search(t, m, kLine)) last = std::max(last, std::stoi(m[1]));
    }
    return last;
}

void copyFolder(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

class KillAt {
public:
    explicit KillAt(int n) { ::setenv("ONEPATH_KILL_AT_WRITE", std::to_string(n).c_str(), 1); }
    ~KillAt() { ::unsetenv("ONEPATH_KILL_AT_WRITE"); }
};

TEST(BoxCrashE2E, AKillAtAnyWriteOfABoxOpeningLosesNothingAndDoublesNothing) {
    GameClient k("box_crash");
    k.args = {"--clock", "1767225600000"};  // the same day in every run: no daily refresh between
    const fs::path data = k.root() / "data", saved = k.root() / "saved";

    // Level 3, the first box level, with the economy on and the rating prompt out of the way.
    ASSERT_TRUE(k.start());
    ASSERT_TRUE(k.toBoard());
    for (const Json& a : k.send(std::vector<Json>{
             setInt("FirstGreenGift", 1), setInt("GuidanceScoreSwitch", 1), setInt("GuidanceScoreState", 0),
             setInt("BoxSwitch", 1), setInt("BoxState", 1), setInt("LevelIndex", 3)}))
        ASSERT_EQ(field(a, "ok"), true) << a.dump();
    ASSERT_EQ(k.quit(), 0);
    copyFolder(data, saved);

    const std::vector<Json> toBox{
        waitNode("**/BlockParent/*", 30),   advance(1.0), cells(solution(3)),
        waitPanel("SettlementPanel60", 15), advance(3.0), tap("**/SettlementPanel60/@doubleNoADBtn"),
        waitPanel("BoxPanel60", 15),        advance(1.5)};
    const std::vector<Json> open{tap("**/BoxPanel60/@openBtn[0]"), waitPanel("GetAllPanel60", 5),
                                 advance(1.0)};

    // One whole run, counting: where the opening's writes begin and end, and what it pays.
    Owned before, after;
    int first = 0, last = 0;
    {
        KillAt counting(0);
        ASSERT_TRUE(k.start());
        for (const Json& a : k.send(toBox)) ASSERT_NE(field(a, "met"), false) << a.dump();
        const Json p0 = k.send(cmd("prefs"));
        first = lastWrite(k.send(cmd("log", {{"since", 0}}))) + 1;
        for (const Json& a : k.send(open)) ASSERT_NE(field(a, "met"), false) << a.dump();
        const Json p1 = k.send(cmd("prefs"));
        last = lastWrite(k.send(cmd("log", {{"since", 0}})));
        ASSERT_TRUE(k.kill9());  // what is on disk now is all the opening wrote
        before = {prefFloat(p0, "MoneyCount"), prefFloat(p0, "AmazonCount"), piecesOnDisk(saved)};
        after = {prefFloat(p1, "MoneyCount"), prefFloat(p1, "AmazonCount"), piecesOnDisk(data)};
    }
    ASSERT_GT(after.pieces, before.pieces) << "the first box of level 3 brings pieces";
    ASSERT_GT(after.money + after.points, before.money + before.points);
    ASSERT_GE(last - first, 3) << "a commit, the skin file and its rename at least";

    for (int n = first; n <= last + 1; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        copyFolder(saved, data);
        {
            KillAt kill(n);
            ASSERT_TRUE(k.start());
            k.send(toBox);
            k.send(open);
            k.kill9();
        }
        ASSERT_TRUE(k.start());
        ASSERT_TRUE(k.toBoard());
        const Json p = k.send(cmd("prefs"));
        ASSERT_EQ(k.quit(), 0);
        const Owned now{prefFloat(p, "MoneyCount"), prefFloat(p, "AmazonCount"), piecesOnDisk(data)};
        EXPECT_TRUE(now == before || now == after) << now << " is neither " << before << " nor " << after;
        EXPECT_TRUE(pref(p, "PendingPrize").is_null()) << "the start completed the box";
        for (const auto& e : fs::directory_iterator(data))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

}  // namespace
