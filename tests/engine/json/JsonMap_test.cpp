#include "engine/json/JsonMap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/log/Log.h"

namespace {

// Enums travel as their number, so B is written as 2, and the text "B" counts as a mismatch.
enum class Mode { A = 0, B = 2 };

struct Inner {
    int x = 1;
    std::string s = "d";
    static constexpr auto jsonFields() {
        return std::tuple{eng::json::field("x", &Inner::x), eng::json::field("s", &Inner::s)};
    }
};

struct Outer {
    int level = 0;
    // A default other than zero shows whether a missing key keeps the default or clears the field.
    int col = 6;
    float off = 0;
    bool flag = false;
    long long big = 0;
    Mode mode = Mode::A;
    std::vector<int> ids;
    Inner inner;
    std::vector<Inner> list;
    std::map<std::string, float> named;
    // The order in this tuple is the order of the keys in the output.
    static constexpr auto jsonFields() {
        using eng::json::field;
        return std::tuple{field("level", &Outer::level), field("col", &Outer::col),
                          field("off", &Outer::off),     field("flag", &Outer::flag),
                          field("big", &Outer::big),     field("mode", &Outer::mode),
                          field("ids", &Outer::ids),     field("inner", &Outer::inner),
                          field("list", &Outer::list),   field("named", &Outer::named)};
    }
};

TEST(JsonMap, WritesFieldsInDeclarationOrderWithShortestFloats) {
    Outer o;
    // 0.1f widened to double would print as 0.10000000149..., so the expected 0.1 needs the
    // shortest form that reads back as the same float.
    o.off = 0.1f;
    o.mode = Mode::B;
    o.ids = {7, 8, 2};
    o.big = 1700000000123LL;
    o.list = {Inner{3, "q"}};
    EXPECT_EQ(eng::json::dump(o),
              R"({"level":0,"col":6,"off":0.1,"flag":false,"big":1700000000123,"mode":2,"ids":[7,8,2],)"
              R"("inner":{"x":1,"s":"d"},"list":[{"x":3,"s":"q"}],"named":{}})");
}

TEST(JsonMap, MissingKeysKeepDefaultsAndRoundTrips) {
    Outer o;
    // The nested object gives only s, so x must keep its default of 1. The unknown key is skipped
    // and doesn't count as a mismatch.
    auto r = eng::json::parse(R"({"level":5,"ids":[1,2],"inner":{"s":"z"},"unknown":true})", o);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.mismatches.empty());
    EXPECT_EQ(o.level, 5);
    EXPECT_EQ(o.col, 6);
    EXPECT_EQ(o.off, 0.f);
    EXPECT_EQ(o.inner.x, 1);
    EXPECT_EQ(o.inner.s, "z");
    EXPECT_EQ(o.ids, (std::vector<int>{1, 2}));

    Outer back;
    ASSERT_TRUE(eng::json::parse(eng::json::dump(o), back).ok());
    // Outer has no equality operator, so the two objects are compared through their written text.
    EXPECT_EQ(eng::json::dump(back), eng::json::dump(o));
}

TEST(JsonMap, BadInputIsReportedNotThrown) {
    struct Case {
        const char* text;
        bool ok;
        std::size_t mismatches;
    };
    // The fifth row has a wrong type in each of four fields and gives 4 mismatches. The last row
    // gives none: a fraction is accepted for an integer, and a number for a bool.
    const Case cases[] = {
        {"", false, 0},
        {"{", false, 0},
        {"[1,2]", false, 0},
        {"42", false, 0},
        {R"({"level":"five","ids":{},"inner":[],"mode":"B"})", true, 4},
        {R"({"ids":[1,"x",3]})", true, 1},
        {R"({"level":3.9,"flag":1})", true, 0},
    };
    for (const Case& c : cases) {
        Outer o;
        auto r = eng::json::parse(c.text, o);
        EXPECT_EQ(r.ok(), c.ok) << c.text;
        EXPECT_EQ(r.mismatches.size(), c.mismatches) << c.text;
        if (!c.ok) {
            EXPECT_EQ(o.level, 0) << c.text;
        }
    }
}

// The defaults of i, u and ms differ from 0, so a rejected number can be told from one that was
// read as zero.
struct Narrow {
    int i = -1;
    unsigned u = 1;
    std::int64_t ms = 5;
    float f = 2.f;
    Mode mode = Mode::A;
    std::optional<int> opt;
    std::optional<Inner> optInner;
    static constexpr auto jsonFields() {
        using eng::json::field;
        return std::tuple{field("i", &Narrow::i),
                          field("u", &Narrow::u),
                          field("ms", &Narrow::ms),
                          field("f", &Narrow::f),
                          field("mode", &Narrow::mode),
                          field("opt", &Narrow::opt),
                          field("optInner", &Narrow::optInner)};
    }
};

TEST(JsonMap, NumbersThatDoNotFitKeepTheDefault) {
    struct Case {
        const char* text;
        std::size_t mismatches;
        int i;
        unsigned u;
        std::int64_t ms;
    };
    // Fractions are cut towards zero before the range check: -0.5 becomes 0 and fits an unsigned,
    // and -7.9 becomes -7, while -1 is rejected. The limits themselves fit and one step beyond
    // doesn't, as with 2147483647 and 2147483648 for an int.
    const Case cases[] = {
        {R"({"i":2147483647,"u":4294967295,"ms":9223372036854775807})", 0, 2147483647, 4294967295u,
         9223372036854775807LL},
        {R"({"i":-2147483648,"ms":-9223372036854775808})", 0, -2147483647 - 1, 1, INT64_MIN},
        {R"({"i":2147483648,"u":-1,"ms":9223372036854775808})", 3, -1, 1, 5},
        {R"({"i":1e300,"u":-0.5,"ms":1e19})", 2, -1, 0, 5},
        {R"({"i":-7.9,"u":3.99,"ms":1.7e12})", 0, -7, 3, 1700000000000LL},
        {R"({"f":1e39,"mode":99999999999})", 2, -1, 1, 5},
    };
    for (const Case& c : cases) {
        Narrow n;
        auto r = eng::json::parse(c.text, n);
        ASSERT_TRUE(r.ok()) << c.text;
        EXPECT_EQ(r.mismatches.size(), c.mismatches) << c.text;
        EXPECT_EQ(n.i, c.i) << c.text;
        EXPECT_EQ(n.u, c.u) << c.text;
        EXPECT_EQ(n.ms, c.ms) << c.text;
        // The value is the same for each row, because the one row that sets f gives 1e39, which is
        // beyond the float range.
        EXPECT_EQ(n.f, 2.f) << c.text;
    }
}

TEST(JsonMap, OptionalsWriteNullAndReadBack) {
    Narrow n;
    // An empty optional is written as null rather than left out, and a whole float keeps its ".0".
    EXPECT_EQ(eng::json::dump(n), R"({"i":-1,"u":1,"ms":5,"f":2.0,"mode":0,"opt":null,"optInner":null})");
    ASSERT_TRUE(eng::json::parse(R"({"opt":4,"optInner":{"x":9}})", n).ok());
    EXPECT_EQ(n.opt, 4);
    ASSERT_TRUE(n.optInner);
    EXPECT_EQ(n.optInner->x, 9);
    // The Inner created for the optional starts from its own defaults, so the missing s is "d".
    EXPECT_EQ(n.optInner->s, "d");

    // Null is a valid value and empties the optional. The text is a wrong type for optInner and
    // gives the single mismatch.
    auto r = eng::json::parse(R"({"opt":null,"optInner":"oops"})", n);
    EXPECT_FALSE(n.opt);
    EXPECT_EQ(n.optInner->x, 9);  // a wrong type keeps what was there
    EXPECT_EQ(r.mismatches.size(), 1u);

    Narrow fresh;
    eng::json::parse(R"({"opt":"x"})", fresh);
    EXPECT_FALSE(fresh.opt);  // nothing valid to hold
}

TEST(JsonMap, FileReadsNameTheFileInTheirErrorLine) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    fs::path dir = fs::temp_directory_path() / ("onepath-json-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "good.json") << R"({"level":3})";
    std::ofstream(dir / "bad.json") << R"({"level":)";
    std::ofstream(dir / "typed.json") << R"({"level":"x"})";
    struct Case {
        const char* name;
        // Success and silence are separate: typed.json parses and returns ok, yet its mismatch is
        // still logged.
        bool ok;
        const char* says;  // nullptr: no error line
    };
    const Case cases[] = {
        {"good.json", true, nullptr},
        {"bad.json", false, "malformed JSON"},
        {"typed.json", true, "level: expected integer"},
        {"absent.json", false, "does not exist"},
        {"", false, "is a folder"},
    };
    for (const Case& c : cases) {
        fs::path file = dir / c.name;
        // The mark is taken before the read, so the lines fetched later belong to this case alone.
        std::uint64_t mark = eng::Log::next();
        Outer o;
        auto r = eng::json::parseFile(file, o);
        EXPECT_EQ(r.ok(), c.ok) << c.name;
        auto lines = eng::Log::since(mark);
        if (!c.says) {
            EXPECT_TRUE(lines.empty()) << c.name;
            EXPECT_EQ(o.level, 3);
            continue;
        }
        // Stops the test here if the count is wrong, since the checks below index the first line.
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].level, eng::LogLevel::Error);
        EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.says), std::string::npos) << lines[0].text;
    }
    fs::remove_all(dir);
}

// parse() reads from the parser's events; reading the same text through a whole document must
// give the same values and the same mismatches (in the text's order rather than the fields'),
// whatever sits where.
struct Both {
    Outer outer;
    Narrow narrow;
    std::vector<std::vector<int>> grid;
    std::optional<std::vector<Inner>> maybeList;
    static constexpr auto jsonFields() {
        using eng::json::field;
        return std::tuple{field("outer", &Both::outer), field("narrow", &Both::narrow),
                          field("grid", &Both::grid), field("maybeList", &Both::maybeList)};
    }
};

eng::json::ReadReport viaDocument(std::string_view text, Both& out) {
    eng::json::ReadReport report;
    eng::json::Json j;
    try {
        j = eng::json::Json::parse(text.begin(), text.end());
    } catch (const eng::json::Json::exception& e) {
        report.error = std::string("malformed JSON: ") + e.what();
        return report;
    }
    if (!j.is_object()) {
        report.error = "top level is not an object";
        return report;
    }
    eng::json::fromJson(j, out, report, "");
    return report;
}

TEST(JsonMap, ReadingFromEventsMatchesReadingADocument) {
    const char* texts[] = {
        R"({"outer":{"level":3,"ids":[1,2,3],"inner":{"x":4,"s":"q"},"list":[{"x":1},{"s":"z"}],)"
        R"("named":{"a":1.5,"b":2}},"grid":[[1],[2,3],[]],"maybeList":[{"x":7}]})",
        R"({"outer":{"level":"3","ids":[1,"2",{"a":1},[4],5.7],"inner":[1],"list":{"x":1},"named":[1]},)"
        R"("grid":[1,[true,null]],"maybeList":"no","extra":{"deep":[{"x":[1,{"y":2}]}]}})",
        R"({"narrow":{"i":4294967296,"u":-1,"ms":1e300,"f":1e39,"mode":2.5,"opt":{"a":1},)"
        R"("optInner":{"x":"bad","s":"kept?"}},"maybeList":[{"x":"y"}]})",
        R"({"narrow":{"opt":3,"optInner":null},"outer":null,"grid":null})",
        R"({"outer":{"level":1,"level":2},"narrow":{"i":5,"i":6}})",
        R"({"outer":{"named":{"x":"y","":3,"a.b":[1]}}})",
        R"([1,2,3])",
        R"("just text")",
        R"({"outer":{"level":1})",
        R"({"outer":{"level":1}} trailing)",
        "",
        R"({"grid":[[1,2],[3,"x",[4]]],"outer":{"list":[{"x":1,"s":2},7]}})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Both events, document;
        events.narrow.optInner = Inner{8, "held"};
        document.narrow.optInner = Inner{8, "held"};
        const auto a = eng::json::parse(text, events);
        const auto b = viaDocument(text, document);
        EXPECT_EQ(a.error.empty(), b.error.empty()) << a.error << " / " << b.error;
        if (!a.error.empty()) continue;
        auto sorted = [](std::vector<std::string> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        EXPECT_EQ(sorted(a.mismatches), sorted(b.mismatches));
        EXPECT_EQ(eng::json::dump(events), eng::json::dump(document));
    }
}

}  // namespace
