// Every shipped screen template, in every served language, with the texts it shows: no text may
// run out of its rect (wider than it, words cut, or more lines than its height holds), and none
// may shrink below a readable size.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "engine/core/Node.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Text.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "screens/LocalizedLabel60.h"

namespace fs = std::filesystem;

namespace {

// The assets are read from the source tree given at build time, so the working directory doesn't
// matter.
const fs::path kAssets = fs::path(ONEPATH_SOURCE_DIR) / "assets";

// Texts screens put into labels at run time, widest cases first; "{key}" is a translated text,
// and a number in braces inside a translation stands for the widest value shown there.
// Keyed by the end of the label's path inside its template.
const std::multimap<std::string, std::string> kCodeTexts = {
    {"Layout/Title", "{关卡数} 9999"},
    {"Balances/Card/Amount", "99999"},
    {"Balances/Money/Amount", "9999.99"},
    {"Content/Text", "{弹窗内容}"},
    {"First/Label", "{同意隐私协议和使用条款}"},
    {"After/Label", "{同意隐私协议和使用条款}"},
    {"Percent", "100%"},
    {"Amount", "+9999.99"},
    {"Amount", "99999"},
    {"Multi", "<size=35>x</size>10"},
    {"Double2/Label", "{GetMultiplier}"},
    {"DoubleNoAD2/Label", "{GetMultiplier}"},
    {"Count", "999"},
    {"Points/Label", "+10000"},
    {"Dollars/Label", "+999.99"},
};

// The code appears only in failure messages; the second name is the column read from the
// translation table.
const std::vector<std::pair<std::string, std::string>> kLanguages = {
    {"en", "English"},    {"th", "Thai"},  {"vi", "Vietnamese"},
    {"in", "Indonesian"}, {"ms", "Malay"}, {"pt", "Portuguese"},
};

struct Table {
    std::map<std::string, nlohmann::json> entries;
    std::string text(const std::string& key, const std::string& column) const {
        auto it = entries.find(key);
        return it == entries.end() ? std::string() : it->second.value(column, "");
    }
    // "{key}" replaced by its translation, and a placeholder such as "{0}" by a multiplier of 10.
    std::string expand(std::string s, const std::string& column) const {
        for (std::size_t b; (b = s.find('{')) != std::string::npos;) {
            const std::size_t e = s.find('}', b);
            if (e == std::string::npos) break;
            const std::string key = s.substr(b + 1, e - b - 1);
            const bool placeholder = !key.empty() && std::all_of(key.begin(), key.end(),
                                                                 [](char c) { return c >= '0' && c <= '9'; });
            s.replace(b, e - b + 1, placeholder ? "10" : text(key, column));
        }
        return s;
    }
};

Table loadTable() {
    Table t;
    std::ifstream in(kAssets / "StreamingAssets/Localization/Localization.json");
    // Parsing without exceptions turns a missing or broken file into an empty table, which the
    // test rejects at its start.
    const auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return t;
    // If a key occurs twice, the later entry replaces the earlier one.
    for (const auto& e : j["Data"]) t.entries[e.value("Key", "")] = e;
    return t;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The tail has to begin at a path segment: "Amount" fits "Card/Amount" but not "TotalAmount".
    // Equal lengths are accepted before the character in front of the tail is read, as there is
    // none in that case.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0 &&
           (s.size() == tail.size() || s[s.size() - tail.size() - 1] == '/');
}

std::string pathIn(const eng::Node& n, const eng::Node& root) {
    std::string p = n.name();
    for (const eng::Node* a = n.parent(); a && a != &root; a = a->parent())
        p.insert(0, "/").insert(0, a->name());
    return p;
}

void collect(eng::Node& n, std::vector<eng::Text*>& out) {
    // Nothing here asks whether a node is active, so labels that start hidden are measured too.
    if (auto* t = n.GetComponent<eng::Text>()) out.push_back(t);
    for (const auto& c : n.children()) collect(*c, out);
}

class TemplateTextFit : public ::testing::Test {
protected:
    void SetUp() override {
        // Without fonts there are no widths to measure, so the test is skipped, not failed.
        if (!eng::text::TextEngine::instance().available()) GTEST_SKIP() << "no fonts installed";
        RegisterGameComponents();
        eng::Resources::setRoot(kAssets / "Resources");
        eng::Prefs::openInMemory();
        eng::Screen::setOutputSize(750, 1334);
    }
    void TearDown() override {
        eng::Prefs::close();
        eng::Resources::clearCache();
    }
};

TEST_F(TemplateTextFit, EveryTextFitsReadablyInEveryLanguage) {
    const Table table = loadTable();
    ASSERT_FALSE(table.entries.empty());
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(kAssets / "Resources/UIPrefabs"))
        if (f.path().extension() == ".json") names.push_back(f.path().stem().string());
    // Directory order is unspecified; sorting keeps the failure reports in the same order on each
    // run.
    std::sort(names.begin(), names.end());
    // Guards against a wrong or nearly empty folder, where the loops below would pass without
    // testing much.
    ASSERT_GT(names.size(), 10u);

    int checked = 0;
    for (const std::string& name : names) {
        auto t = eng::Resources::load<eng::Template>("UIPrefabs/" + name);
        ASSERT_TRUE(t) << name;
        // A detached canvas: nothing runs, the nodes only take their 750 x 1334 places.
        eng::Node canvas("Canvas");
        canvas.setAnchors({0, 0}, {0, 0});
        canvas.setSizeDelta({750, 1334});
        // The canvas belongs to this pass of the loop, so the label pointers gathered from the
        // panel must not be kept beyond it.
        eng::Node* panel = canvas.adoptChild(t->instantiateDetached());
        std::vector<eng::Text*> labels;
        collect(*panel, labels);
        for (eng::Text* label : labels) {
            const std::string path = pathIn(*label->node(), *panel);
            std::vector<std::string> shown;
            const auto* loc = label->node()->GetComponent<LocalizedLabel60>();
            // A label with a translation key shows that key's text. Others take the run-time texts
            // listed for their path, and only if there are none the text stored in the template.
            if (loc && !loc->Key.empty()) {
                shown.push_back("{" + loc->Key + "}");
            } else {
                // The most specific entries only.
                std::size_t best = 0;
                // The first pass finds the longest matching tail, the second takes each text
                // listed under a tail of that length. "Balances/Card/Amount" matches both itself
                // (20 characters) and "Amount" (6), so only "99999" is tried; an "Amount"
                // elsewhere gets both "+9999.99" and "99999".
                for (const auto& [tail, text] : kCodeTexts)
                    if (endsWith(path, tail)) best = std::max(best, tail.size());
                for (const auto& [tail, text] : kCodeTexts)
                    if (best > 0 && tail.size() == best && endsWith(path, tail)) shown.push_back(text);
                if (shown.empty() && !label->text.empty()) shown.push_back(label->text);
            }
            // A caption grouped with an icon is checked with the icon shown, its tightest case.
            if (!label->icon.empty() && label->node()->parent())
                if (eng::Node* icon = label->node()->parent()->find(label->icon)) icon->setActive(true);
            // With best fit on, text is sized from maxSize downwards, so that is the size to
            // compare with; fontSize counts only without it.
            const float templateSize =
                label->bestFit && label->maxSize > 0 ? label->maxSize : label->fontSize;
            // Text may shrink to 60 percent of its template size but not below 18: a size of 40
            // allows 24, while 24 would allow 14.4 and is held at 18.
            const float readable = std::max(18.f, 0.6f * templateSize);
            for (const auto& [code, column] : kLanguages) {
                for (const std::string& s : shown) {
                    // The text is set on this instance before its block is requested, so the
                    // measurements below belong to the current language and text.
                    label->text = table.expand(s, column);
                    if (label->text.empty()) continue;
                    const auto* block = label->block();
                    ASSERT_NE(block, nullptr);
                    ++checked;
                    const auto box = block->boxSize;
                    const auto need = block->contentSize;
                    const float size = label->fittedSize();
                    // Lines are wrapped by word widths and then shaped whole: allow that rounding.
                    // A single line may stand taller than its rect (its leading); more may not.
                    const float slack = 1 + box.x * 0.01f;
                    // Too wide, a word broken apart, or several lines taller than the box: one of
                    // these is enough to fail.
                    const bool overflows = need.x > box.x + slack || block->cutWords > 0 ||
                                           (block->lineCount > 1 && need.y > box.y + 1);
                    EXPECT_FALSE(overflows)
                        << name << " " << path << " [" << code << "] \"" << label->text << "\" needs "
                        << need.x << " x " << need.y << " at size " << size << ", has " << box.x << " x "
                        << box.y << (block->cutWords ? " (words cut)" : "");
                    // The small margin absorbs float error when the fitted size lands right on the
                    // limit.
                    EXPECT_GE(size, readable - 0.01f)
                        << name << " " << path << " [" << code << "] \"" << label->text << "\" shrinks to "
                        << size << " (template " << templateSize << ", readable from " << readable << ")";
                }
            }
        }
    }
    // Empty translations are skipped without a failure, so this minimum shows that a real number
    // of texts was measured.
    EXPECT_GT(checked, 500);
}

}  // namespace
