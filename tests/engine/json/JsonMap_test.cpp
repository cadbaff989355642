#include "engine/json/JsonMap.h"

#include <gtest/gtest.h>

namespace {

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
    int col = 6;
    float off = 0;
    bool flag = false;
    long long big = 0;
    Mode mode = Mode::A;
    std::vector<int> ids;
    Inner inner;
    std::vector<Inner> list;
    std::map<std::string, float> named;
    static constexpr auto jsonFields() {
        using eng::json::field;
        return std::tuple{field("level", &Outer::level), field("col", &Outer::col), field("off", &Outer::off),
                          field("flag", &Outer::flag),   field("big", &Outer::big), field("mode", &Outer::mode),
                          field("ids", &Outer::ids),     field("inner", &Outer::inner),
                          field("list", &Outer::list),   field("named", &Outer::named)};
    }
};

TEST(JsonMap, WritesFieldsInDeclarationOrderWithShortestFloats) {
    Outer o;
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
    EXPECT_EQ(eng::json::dump(back), eng::json::dump(o));
}

TEST(JsonMap, BadInputIsReportedNotThrown) {
    struct Case {
        const char* text;
        bool ok;
        std::size_t mismatches;
    };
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

}  // namespace
