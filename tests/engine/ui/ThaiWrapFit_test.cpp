// Thai is written without spaces between words: every wrapped label must break its lines only
// where the dictionary breaker allows, even across rich-text runs and font changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/UiFixture.h"
#include "engine/render/Text.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Utf8.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

using namespace eng;

namespace {

// Collects the Thai column of the localization table. Parsing is told not to throw, so a missing
// or malformed file gives an empty list, which the test's minimum count then turns into a failure.
std::vector<std::string> shippedThaiTexts() {
    std::ifstream in(std::filesystem::path(ONEPATH_SOURCE_DIR) /
                     "assets/StreamingAssets/Localization/Localization.json");
    const auto table = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> out;
    if (table.is_discarded()) return out;
    for (const auto& e : table["Data"]) {
        const std::string t = e.value("Thai", "");
        // The length is counted in code points, since a Thai letter takes three bytes in UTF-8.
        // Short texts are left out because they would seldom wrap.
        if (utf8::decode(t).size() > 12) out.push_back(t);
    }
    return out;
}

bool isThai(char32_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}

// The label's lines, top to bottom, each as the text of its pieces left to right.
std::vector<std::u32string> linesOf(const text::TextBlock& b) {
    // Pieces are grouped by rounded y, so small differences within a line do not split it, and the
    // map's ordering gives the lines from top to bottom.
    std::map<int, std::vector<const text::Piece*>> rows;
    for (const auto& p : b.pieces) rows[static_cast<int>(std::lround(p.rect.y))].push_back(&p);
    std::vector<std::u32string> out;
    for (auto& [y, ps] : rows) {
        // Pieces need not be stored in reading order, so they are sorted by left edge before being
        // joined.
        std::sort(ps.begin(), ps.end(), [](auto* a, auto* c) { return a->rect.x < c->rect.x; });
        std::u32string line;
        for (const auto* p : ps) line += utf8::decode(p->text);
        out.push_back(line);
    }
    return out;
}

struct ThaiWrap : uitest::UiFixture, testing::Test {};

TEST_F(ThaiWrap, ShippedTextsBreakOnlyBetweenDictionaryWords) {
    if (!text::TextEngine::instance().fontFor(U'ก').size()) GTEST_SKIP() << "no Thai font installed";
    const auto texts = shippedThaiTexts();
    ASSERT_GT(texts.size(), 20u);
    Node* n = place(root, "Label", 0, 0, 300, 1000);
    auto* label = n->AddComponent<Text>();
    label->fontSize = 28;
    int breaksChecked = 0;
    for (const std::string& t : texts) {
        std::u32string plain;
        // The runs are joined before the breaker sees them, so that a word crossing a style change
        // is judged as a whole.
        for (const auto& r : ui::parseRichText(t).runs) plain += utf8::decode(r.text);
        // Indexed by code point in `plain`: a true entry means that a new line may start at that
        // character.
        const std::vector<bool> dict = text::layout::thaiBreaks(plain);
        // Several widths move the line ends to different places in the same text, so more possible
        // breaks are tried.
        for (float width : {180.f, 260.f, 340.f, 470.f, 560.f}) {
            n->setSizeDelta({width, 1000});
            label->text = t;
            const text::TextBlock* b = label->block();
            ASSERT_NE(b, nullptr);
            std::size_t at = 0;
            const auto lines = linesOf(*b);
            for (std::size_t li = 0; li < lines.size(); ++li) {
                while (at < plain.size() && (plain[at] == ' ' || plain[at] == '\n')) ++at;
                // The line must start exactly at the cursor, once the spaces and newlines dropped
                // at the break have been skipped. A lost, doubled or reordered character therefore
                // fails here, before the index into `dict` could go wrong.
                const std::size_t found = plain.find(lines[li], at);
                ASSERT_EQ(found, at) << "line " << li << " of \"" << t << "\" at width " << width;
                at += lines[li].size();
                // The end of the last line is the end of the text and not a break.
                if (li + 1 == lines.size() || at >= plain.size()) continue;
                const char32_t before = plain[at - 1], after = plain[at];
                // The dictionary rules on breaks between two Thai characters; a break at a space,
                // a digit or a Latin letter is not judged here.
                if (!isThai(before) || !isThai(after)) continue;
                ++breaksChecked;
                EXPECT_TRUE(dict[at]) << "\"" << t << "\" at width " << width << " breaks inside a word: \""
                                      << utf8::encode(lines[li]) << "\"";
            }
        }
    }
    // Without this the test would pass even if no line had wrapped between Thai letters.
    EXPECT_GT(breaksChecked, 50);
}

}  // namespace
