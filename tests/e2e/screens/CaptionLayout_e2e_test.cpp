// The title bar's texts over a board in play, on phone shapes from 9:16 to 9:21 and in a tall
// desktop window: none of them lies over a block, before the first touch (the start caption) or
// after it.

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

struct Box {
    float left, top, width, height;
};

Box box(const Json& node) {
    const Json& r = node["rect"];
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

bool overlap(const Box& a, const Box& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// Every visible text of the title bar that overlaps a visible block, as "text / block" lines.
std::vector<std::string> textsOverBlocks(const Json& texts, const Json& blocks) {
    std::vector<std::string> found;
    for (const Json& t : field(texts, "nodes")) {
        if (t["visible"] != true || !t.contains("text") || t["text"].get<std::string>().empty()) continue;
        for (const Json& b : field(blocks, "nodes"))
            if (b["visible"] == true && overlap(box(t), box(b)))
                found.push_back(t["text"].get<std::string>() + " over block " + b["name"].get<std::string>());
    }
    return found;
}

TEST(CaptionLayoutE2E, NoTitleBarTextLiesOverABlock) {
    const char* const windows[] = {"1080x1920", "1080x2340", "1080x2400",
                                   "1170x2532", "1080x2520", "400x1000"};
    for (const char* window : windows)
        for (int level : {1, 120, 301}) {
            SCOPED_TRACE(std::string(window) + ", level " + std::to_string(level));
            const std::vector<int> path = solution(level);
            ASSERT_GE(path.size(), 3u);
            GameClient s("caption");
            s.args = {"--window", window};
            auto a =
                s.runFromStart({setInt("FirstGreenGift", 1), setInt("LevelIndex", level),
                                waitNode("**/BlockParent/*", 30), advance(1.5), find("**/TitlePanel60/**"),
                                find("**/BlockParent/*"), cells({path[0], path[1]}), advance(0.5),
                                find("**/TitlePanel60/**"), find("**/BlockParent/*")});
            ASSERT_EQ(a[2]["met"], true);
            ASSERT_FALSE(field(a[5], "nodes").empty());
            for (std::size_t at : {4u, 8u})
                for (const std::string& f : textsOverBlocks(a[at], a[at + 1]))
                    ADD_FAILURE() << (at == 4 ? "before the first touch: " : "in play: ") << f;
        }
}

}  // namespace
