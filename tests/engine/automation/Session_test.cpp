// Driver sessions against a real executable, the engine's demo program: `eng-demo --headless
// --automation` on the demo scene, a script on its standard input, one answer per line on its
// standard output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// One data folder and the outcome of the latest run in it. The constructor empties the folder, and
// run can be called repeatedly to restart the program on the data it left behind.
struct Session {
    fs::path dir;
    // Stays at -1 until a run ends by a normal exit.
    int exitCode = -1;
    std::vector<Json> answers;
    std::string err;

    explicit Session(const std::string& name) {
        dir = fs::path(ONEPATH_BINARY_DIR) / "automation-sessions" / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    // Runs the script (one request per string) and collects the answers.
    void run(const std::vector<std::string>& lines, const std::string& extra = "") {
        {
            std::ofstream in(dir / "in.jsonl");
            for (auto l : lines) {
                // SHOT is a placeholder for a picture path inside the data folder, which the
                // scripts cannot know beforehand. Only its first occurrence in a line is replaced.
                if (auto p = l.find("SHOT"); p != std::string::npos)
                    l.replace(p, 4, (dir / "data" / "shot.png").string());
                in << l << '\n';
            }
        }
        const fs::path exe = fs::path(ONEPATH_BINARY_DIR) / "src/engine/demo/eng-demo";
        // The seed and the starting clock are fixed so that each run gives the same answers. Paths
        // are put in single quotes for the shell, and standard output and error go to separate
        // files so that log lines cannot mix with the answers.
        const std::string cmd =
            "'" + exe.string() + "' --headless --automation --scene Scenes/Demo --assets '" +
            (fs::path(ONEPATH_SOURCE_DIR) / "assets").string() + "' --data-dir '" + (dir / "data").string() +
            "' --seed 7 --clock 1700000000000 " + extra + " < '" + (dir / "in.jsonl").string() + "' > '" +
            (dir / "out.jsonl").string() + "' 2> '" + (dir / "err.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        // The status from std::system is encoded; a program ended by a signal has no exit code and
        // gives -1.
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Drops the answers of an earlier run, so that indices match the latest script.
        answers.clear();
        std::ifstream out(dir / "out.jsonl");
        for (std::string l; std::getline(out, l);) {
            // With exceptions switched off, bad text yields a discarded value, which fails the
            // check below and shows the line without stopping the rest.
            Json j = Json::parse(l, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << "not JSON on stdout: " << l;
            answers.push_back(j);
        }
        std::ifstream e(dir / "err.txt");
        err.assign(std::istreambuf_iterator<char>(e), {});
    }
};

TEST(DriverSession, PlaysTheDemoSceneThroughEveryEngineCommand) {
    Session s("engine-commands");
    // The number beside each request is its index in the answers, used by the checks below.
    // Inserting a request shifts all the later ones.
    s.run({
        R"({"cmd":"advance","seconds":0.5})",                                       // 0
        R"({"cmd":"frames","n":3})",                                                // 1
        R"({"cmd":"find","path":"UIRoot/Panel/PlayButton"})",                       // 2
        R"({"cmd":"tap","path":"**/PlayButton/Label"})",                            // 3
        R"({"cmd":"tap","path":"**/SoundToggle"})",                                 // 4
        R"({"cmd":"find","path":"**/SoundToggle/@graphic"})",                       // 5
        R"({"cmd":"pointer","action":"down","x":375,"y":1100})",                    // 6
        R"({"cmd":"pointer","action":"move","x":375,"y":900})",                     // 7
        R"({"cmd":"pointer","action":"up","x":375,"y":900})",                       // 8
        R"({"cmd":"text","path":"**/EmailField","value":"pla yer@mail..com"})",     // 9
        R"({"cmd":"find","path":"**/EmailField"})",                                 // 10
        R"({"cmd":"key","name":"LeftAlt","down":true})",                            // 11
        R"({"cmd":"setpref","key":"LevelIndex","type":"int","value":12})",          // 12
        R"({"cmd":"setpref","key":"MoneyCount","type":"float","value":37.5})",      // 13
        R"({"cmd":"setpref","key":"Name","type":"string","value":"ไทย"})",          // 14
        R"({"cmd":"prefs"})",                                                       // 15
        R"({"cmd":"wait","until":{"pref":"LevelIndex","equals":12},"timeout":1})",  // 16
        R"({"cmd":"wait","until":{"node":"**/Ghost"},"timeout":0.5})",              // 17
        R"({"cmd":"wait","until":{"gone":"**/Hidden"}})",                           // 18
        R"({"cmd":"clock"})",                                                       // 19
        R"({"cmd":"clock","advance_ms":500})",                                      // 20
        R"({"cmd":"clock","set_ms":1800000000000})",                                // 21
        R"({"cmd":"screenshot","file":"SHOT"})",                                    // 22
        R"({"cmd":"tree","root":"**/Panel"})",                                      // 23
        R"({"cmd":"log","since":0})",                                               // 24
        R"({"cmd":"files"})",                                                       // 25
        R"({"cmd":"lifecycle","event":"pause"})",                                   // 26
        R"({"cmd":"lifecycle","event":"resume"})",                                  // 27
        R"({"cmd":"lifecycle","event":"quit"})",                                    // 28
        R"({"cmd":"advance","seconds":1})",  // not answered: quit ended the session
    });
    ASSERT_EQ(s.exitCode, 0) << s.err;
    // Thirty requests give 29 answers, since the quit at index 28 ends the session before the last
    // one is read.
    ASSERT_EQ(s.answers.size(), 29u) << s.err;
    for (std::size_t i = 0; i < s.answers.size(); ++i)
        EXPECT_EQ(s.answers[i]["ok"], true) << i << ": " << s.answers[i];
    const auto& a = s.answers;

    // Virtual time runs at 60 frames a second: half a second is 30 frames, and three more bring
    // the time to 33/60.
    EXPECT_EQ(a[0]["frames"], 30);
    EXPECT_NEAR(a[1]["time"].get<double>(), 33.0 / 60, 1e-9);

    ASSERT_EQ(a[2]["nodes"].size(), 1u);
    const Json& play = a[2]["nodes"][0];
    EXPECT_EQ(play["path"], "UIRoot/Panel/PlayButton");
    EXPECT_EQ(play["visible"], true);
    EXPECT_EQ(play["interactable"], true);
    // Left, top, width and height: the centre is at 175 + 400 / 2 = 375, the middle of the 750
    // wide screen.
    EXPECT_EQ(play["rect"], Json::parse("[175.0, 200.0, 400.0, 110.0]"));
    EXPECT_EQ(play["components"], Json::parse(R"(["Image","Button"])"));

    EXPECT_EQ(a[3]["hit"], "UIRoot/Panel/PlayButton");  // the label is covered by nothing; the press bubbles
    EXPECT_EQ(a[4]["hit"], "UIRoot/Panel/SoundToggle");
    // The @graphic step leads from the toggle to the node its field refers to, so the answer is
    // the check mark and not the toggle.
    EXPECT_EQ(a[5]["nodes"][0]["path"], "UIRoot/Panel/SoundToggle/Check");
    EXPECT_EQ(a[6]["hit"], "UIRoot/List/Viewport/Content/Item2");
    // The text sent was "pla yer@mail..com"; the field dropped the space and reduced the two dots
    // to one.
    EXPECT_EQ(a[10]["nodes"][0]["text"], "player@mail.com");

    const Json& prefs = a[15]["prefs"];
    EXPECT_EQ(prefs["LevelIndex"], Json::parse(R"({"type":"int","value":12})"));
    EXPECT_EQ(prefs["MoneyCount"], Json::parse(R"({"type":"float","value":37.5})"));
    EXPECT_EQ(prefs["Name"]["value"], "ไทย");

    EXPECT_EQ(a[16]["met"], true);
    // The preference already had the wanted value, so the wait ended before any frame passed.
    EXPECT_EQ(a[16]["frames"], 0);
    EXPECT_EQ(a[17]["met"], false);  // faded out by its canvas group
    // A wait that times out is still answered with ok, and met tells the outcome. Half a second is
    // again 30 frames.
    EXPECT_EQ(a[17]["frames"], 30);
    EXPECT_EQ(a[18]["met"], true);

    // The device clock started at --clock and moved with the virtual time.
    const double elapsedMs = (a[17]["time"].get<double>()) * 1000;
    // The time reported at 17 still holds at 19, because the wait between them was met at once.
    // The margin of 2 ms leaves room for rounding.
    EXPECT_NEAR(a[19]["now_ms"].get<double>(), 1700000000000.0 + elapsedMs, 2);
    EXPECT_NEAR(a[20]["now_ms"].get<double>() - a[19]["now_ms"].get<double>(), 500, 1);
    // Setting the clock replaces the time outright, so the value is compared exactly.
    EXPECT_EQ(a[21]["now_ms"], 1800000000000);

    EXPECT_EQ(a[22]["width"], 750);
    EXPECT_EQ(a[22]["height"], 1334);
    // A rough lower bound, enough to rule out an empty or barely started picture file.
    EXPECT_TRUE(fs::file_size(s.dir / "data" / "shot.png") > 1000);

    EXPECT_EQ(a[23]["tree"]["name"], "Panel");
    EXPECT_EQ(a[23]["tree"]["children"][0]["name"], "PlayButton");

    EXPECT_GT(a[24]["lines"].size(), 0u);
    // The next number is one past the last line returned, so passing it as since continues without
    // repeats or gaps.
    EXPECT_EQ(a[24]["next"].get<int>(), a[24]["lines"].back()["n"].get<int>() + 1);

    bool prefsFile = false;
    for (const auto& f : a[25]["files"]) prefsFile = prefsFile || f["name"] == "prefs.db";
    EXPECT_TRUE(prefsFile) << a[25];
}

TEST(DriverSession, BadRequestsFailPreciselyAndTheSessionGoesOn) {
    Session s("bad-requests");
    // The refused requests stand in the same order as the messages below, followed by one that
    // succeeds. A tap needs exactly one visible match, so both none and four are errors. The star
    // in Item* is not a wildcard, since it stands for a whole name only. The value 1e39 is beyond
    // a 32-bit float, whose largest is about 3.4e38.
    s.run({
        "this is not json",
        R"({"cmd":"fly"})",
        R"({"cmd":"tap","path":"**/Item*"})",
        R"({"cmd":"tap","path":"UIRoot/List/Viewport/Content/*"})",
        R"({"cmd":"tap","path":"**/Ghost"})",
        R"({"cmd":"find","path":"**/Panel/@nothing"})",
        R"({"cmd":"find","path":"a//b"})",
        R"({"cmd":"advance","seconds":-1})",
        R"({"cmd":"setpref","key":"K","type":"int","value":1.5})",
        R"({"cmd":"setpref","key":"K","type":"float","value":1e39})",
        R"({"cmd":"clock","advance_ms":-5})",
        "",
        R"({"cmd":"pointer","action":"move","x":1,"y":1})",
        R"({"cmd":"key","name":"Hyper","down":true})",
        R"({"cmd":"state"})",
        R"({"cmd":"text","path":"**/PlayButton","value":"x"})",
        R"({"cmd":"find","path":"**/Nowhere"})",
    });
    ASSERT_EQ(s.exitCode, 0) << s.err;  // end of input quits normally
    ASSERT_EQ(s.answers.size(), 17u) << s.err;
    // Whole messages are compared, so a change of wording in the engine has to be repeated here.
    const char* errors[] = {
        "not a JSON object: this is not json",
        "unknown command 'fly'",
        "no visible node matches '**/Item*'",
        // Only the items inside the scroll view's clip count as visible. One message on two lines:
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "4 visible nodes match 'UIRoot/List/Viewport/Content/*': UIRoot/List/Viewport/Content/Item0, "
        "UIRoot/List/Viewport/Content/Item1, UIRoot/List/Viewport/Content/Item2, "
        "UIRoot/List/Viewport/Content/Item3",
        "no visible node matches '**/Ghost'",
        "no component on UIRoot/Panel has a node field 'nothing'",
        "empty name in path 'a//b'",
        "argument 'seconds' must be between 0 and 86400",
        "value of an int pref must be a whole number in 32 bits",
        "value of a float pref must be a finite number in 32 bits",
        "argument 'advance_ms' must be between 0 and 9000000000000000",
        "empty line: send one JSON object per line",
        "pointer move needs a pointer down first",
        "unknown key 'Hyper' (e.g. LeftAlt, Return, A, Alpha1, F5)",
        "the game has not registered a state provider",
        "UIRoot/Panel/PlayButton is not an input field",
    };
    for (std::size_t i = 0; i < std::size(errors); ++i) {
        EXPECT_EQ(s.answers[i]["ok"], false) << i;
        EXPECT_EQ(s.answers[i]["error"], errors[i]) << i;
    }
    // Nothing found is an answer, not an error.
    EXPECT_EQ(s.answers[16]["ok"], true);
    // An empty list, and not a missing or null field, so a script can always take its size.
    EXPECT_EQ(s.answers[16]["nodes"], Json::array());
    // The log goes to standard error, and this line shows that end of input went through the
    // ordinary quit.
    EXPECT_NE(s.err.find("application quit"), std::string::npos);
}

TEST(DriverSession, StatsCountTheDrawnTexturesAndRedrawsAddNone) {
    Session s("stats");
    // Statistics are read before any drawing, after one screenshot and after a second one a
    // virtual second later. Both pictures go to the same file.
    s.run({
        R"({"cmd":"stats"})",
        R"({"cmd":"screenshot","file":"SHOT"})",
        R"({"cmd":"stats"})",
        R"({"cmd":"advance","seconds":1})",
        R"({"cmd":"screenshot","file":"SHOT"})",
        R"({"cmd":"stats"})",
    });
    ASSERT_EQ(s.answers.size(), 6u) << s.err;
    // Answers 1, 3 and 4 belong to the screenshots and the advance, so they are skipped.
    const Json &before = s.answers[0], &drawn = s.answers[2], &again = s.answers[5];
    EXPECT_EQ(before["textures"], 0) << "headless draws nothing until a screenshot";
    EXPECT_GT(drawn["textures"].get<int>(), 0) << drawn;
    EXPECT_GT(drawn["textureBytes"].get<long long>(), 0) << drawn;
    EXPECT_GT(drawn["residentBytes"].get<long long>(), 0) << drawn;
    // Pixels prepared in main memory count as zero once they have been handed over as textures.
    EXPECT_EQ(drawn["rasterBytes"], 0) << "uploaded rasters are released";
    // Equal counts mean the second picture reused what the first one made; a rise in
    // rasterizations would show that something was prepared again.
    for (const char* field : {"textures", "textureBytes", "rasterizations", "textBlocks"})
        EXPECT_EQ(again[field], drawn[field]) << field << ": the same screen drawn again";
}

TEST(DriverSession, StoredStateSurvivesTheNextStart) {
    Session s("restart");
    // The script has no quit, so end of input closes the program, and the preference has to be
    // stored by then.
    s.run({R"({"cmd":"setpref","key":"Stage","type":"int","value":3})"});
    ASSERT_EQ(s.exitCode, 0) << s.err;
    // Same data folder, second run: Session wiped it only at construction.
    s.run({R"({"cmd":"prefs"})"});
    ASSERT_EQ(s.answers.size(), 1u) << s.err;
    // Only the stored file can supply this value, as the second process received no setpref.
    EXPECT_EQ(s.answers[0]["prefs"]["Stage"]["value"], 3);
}

}  // namespace
