// The shipped translation table: every key the code looks up has a text in each served
// language, and the consent texts link exactly the privacy and terms titles the screens react to.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "common/data/JsonHelper60.h"
#include "common/localization/Localization.h"
#include "engine/ui/RichText.h"

namespace {

// A failed load is recorded and an empty table returned, so the calling test goes on and reports
// the missing keys too. The first folder is for persistent files and plays no part in this read.
Serialization<LocalizationData> shippedTable() {
    JsonHelper60 files(ONEPATH_SOURCE_DIR "/build/none", ONEPATH_SOURCE_DIR "/assets/StreamingAssets");
    auto table =
        files.TryReadFromStreamAssets<Serialization<LocalizationData>>("Localization/Localization.json");
    EXPECT_TRUE(table.has_value());
    return table.value_or(Serialization<LocalizationData>{});
}

// The scan does not stop at a match, so the last duplicate wins, as in Localization's own lookup.
// The result points into the given table, which must outlive it, and is null for an unknown key.
const LocalizationData* find(const Serialization<LocalizationData>& t, const std::string& key) {
    const LocalizationData* found = nullptr;
    for (const auto& e : t.Data)
        if (e.Key == key) found = &e;
    return found;
}

std::vector<std::string> codeKeys() {
    std::vector<std::string> keys{"关卡数",        "No network",    "RankingIntro",
                                  "LevelTip",      "LevelTip2",     "同意隐私协议和使用条款",
                                  "弹窗内容",      "提现文本说明1", "提现文本说明4",
                                  "提现文本说明6", "GetMultiplier"};
    for (int i = 1; i <= 3; ++i) keys.push_back("提现文本说明2_" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) keys.push_back("提现文本说明3_" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) keys.push_back("提现文本说明5_" + std::to_string(i));
    for (int i = 1; i <= 7; ++i) keys.push_back("提现文本说明6_" + std::to_string(i));
    for (int i = 1; i <= 8; ++i) keys.push_back("实物碎片提现说明界面内容" + std::to_string(i));
    return keys;
}

// These are the codes as Localization::Column takes them; in is the older ISO code for Indonesian.
const char* kServed[] = {"en", "pt", "ms", "in", "th", "vi"};

TEST(ShippedTable, EveryEntryHasTextInEveryServedLanguageAndInEnglish) {
    const auto table = shippedTable();
    std::set<std::string> keys;
    for (const auto& e : table.Data) {
        // The insertion reports false for a key seen before. A duplicate would otherwise go
        // unnoticed, since a lookup quietly takes the last one.
        EXPECT_TRUE(keys.insert(e.Key).second) << "duplicate key " << e.Key;
        for (const char* code : kServed)
            EXPECT_FALSE(Localization::Column(e, code).empty()) << e.Key << " " << code;
        // These columns are read directly as members, so a gap in a language outside the served
        // list is found as well.
        for (const std::string* col : {&e.Spanish, &e.Russian, &e.French, &e.German, &e.Japanese, &e.Korean,
                                       &e.Turkish, &e.Arabic, &e.Filipino})
            EXPECT_FALSE(col->empty()) << e.Key;
    }
    // The loop above checks only entries that exist; this one finds keys that the table lacks
    // altogether.
    for (const auto& k : codeKeys()) EXPECT_NE(find(table, k), nullptr) << k;
}

TEST(ShippedTable, ConsentTextsLinkThePrivacyAndTermsTitles) {
    // Titles are matched exactly, accents and letter case included. The sets also hold titles in
    // languages outside the served list, and a match in any language is accepted, so the check
    // does not tie a title to its language code.
    const std::set<std::string> privacy{"Privacy Policy",
                                        "Política de Privacidad",
                                        "Política de Privacidade",
                                        "Dasar Privasi",
                                        "Kebijakan Privasi",
                                        "นโยบายความเป็นส่วนตัว",
                                        "политика конфиденциальности",
                                        "chính sách bảo mật",
                                        "Politique de confidentialité",
                                        "Datenschutzbestimmungen",
                                        "गोपनीयता नीति",
                                        "秘密規約"};
    const std::set<std::string> terms{
        "Terms of Use",          "Términos de Uso",      "Termos de Uso",
        "Syarat Penggunaan",     "Ketentuan Penggunaan", "ข้อตกลงผู้ใช้",
        "Условия использования", "Điều khoản Sử dụng",   "Conditions d'utilisation",
        "Nutzungsbedingungen",   "उपयोग की शर्तें",         "使用条件"};
    // Held in a local for the whole test, because the entries found below point into it.
    const auto table = shippedTable();
    for (const char* key : {"同意隐私协议和使用条款", "弹窗内容"}) {
        const LocalizationData* e = find(table, key);
        // Stops the test on a missing key, because the entry is dereferenced next.
        ASSERT_NE(e, nullptr);
        for (const char* code : kServed) {
            const auto rich = eng::ui::parseRichText(Localization::Column(*e, code));
            // Exactly two links are required, and the assertion also guards the two indexes below.
            // Their order is fixed: privacy first, then terms, so English gives Privacy Policy and
            // then Terms of Use.
            ASSERT_EQ(rich.links.size(), 2u) << key << " " << code;
            EXPECT_TRUE(privacy.count(rich.links[0].text)) << rich.links[0].text;
            EXPECT_TRUE(terms.count(rich.links[1].text)) << rich.links[1].text;
        }
    }
}

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's own sources with their comments blanked out (line breaks kept, so lines still count).
std::vector<std::pair<fs::path, std::string>> readSources() {
    std::vector<std::pair<fs::path, std::string>> out;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ONEPATH_SOURCE_DIR) / "src")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string code = readAll(entry.path());
        for (std::size_t at = 0; (at = code.find("//", at)) != std::string::npos;) {
            // Not inside a string literal: an even number of quotes before it on its line.
            const std::size_t line = code.rfind('\n', at) + 1;
            if (std::count(code.begin() + static_cast<std::ptrdiff_t>(line),
                           code.begin() + static_cast<std::ptrdiff_t>(at), '"') %
                2) {
                at += 2;
                continue;
            }
            const std::size_t end = code.find('\n', at);
            code.replace(at, (end == std::string::npos ? code.size() : end) - at,
                         (end == std::string::npos ? code.size() : end) - at, ' ');
        }
        out.emplace_back(entry.path(), std::move(code));
    }
    return out;
}

const std::vector<std::pair<fs::path, std::string>>& gameSources() {
    static const auto sources = readSources();
    return sources;
}

// A string literal of the code, its text in group 1.
const std::regex kLiteral(R"re("((?:[^"\\\n]|\\.)*)")re");

// Texts the code numbers keys from: "SkinTheme" + std::to_string(n).
std::set<std::string> numberedKeyStarts() {
    const std::regex numbered(R"re("([^"\n]+)"\s*\+\s*std::to_string)re");
    std::set<std::string> out;
    for (const auto& [file, code] : gameSources())
        for (std::sregex_iterator it(code.begin(), code.end(), numbered), end; it != end; ++it)
            out.insert((*it)[1]);
    return out;
}

bool startsWith(const std::string& s, const std::string& start) {
    return s.size() > start.size() && s.compare(0, start.size(), start) == 0;
}

TEST(ShippedTable, EveryEntryIsShownSomewhere) {
    // A key is shown when a screen template names it, or the code names it whole or as the
    // beginning of keys it numbers ("SkinTheme" + n).
    std::string templates;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(ONEPATH_SOURCE_DIR) / "assets/Resources/UIPrefabs"))
        if (entry.path().extension() == ".json") templates += readAll(entry.path());
    std::set<std::string> literals;
    for (const auto& [file, code] : gameSources())
        for (std::sregex_iterator it(code.begin(), code.end(), kLiteral), end; it != end; ++it)
            literals.insert((*it)[1]);
    const auto prefixes = numberedKeyStarts();
    for (const auto& e : shippedTable().Data) {
        const bool named = literals.count(e.Key) ||
                           templates.find("\"Key\": \"" + e.Key + "\"") != std::string::npos ||
                           std::any_of(prefixes.begin(), prefixes.end(),
                                       [&](const std::string& p) { return startsWith(e.Key, p); });
        EXPECT_TRUE(named) << "no screen shows \"" << e.Key << "\"";
    }
}

TEST(ShippedTable, NoShownTextIsWrittenInTheCode) {
    // Every text a label gets from the code comes from the table: a literal handed to setText may
    // hold numbers, signs and rich-text tags, but no words. The developer screens (the test panel
    // and the level editor) are not translated.
    const std::regex setText(R"re(setText\(([^;]*)\);)re");
    const std::regex tag("<[^>]*>");
    const std::regex word("[A-Za-z]{2,}");
    auto hasWords = [&](const std::string& t) {
        return std::regex_search(t, word) || std::any_of(t.begin(), t.end(), [](char c) {
                   return (static_cast<unsigned char>(c) & 0x80) != 0;
               });
    };
    std::set<std::string> keys;
    for (const auto& e : shippedTable().Data) keys.insert(e.Key);
    const auto numbered = numberedKeyStarts();
    auto isKey = [&](const std::string& t) { return keys.count(t) || numbered.count(t); };
    const fs::path src = fs::path(ONEPATH_SOURCE_DIR) / "src";
    int calls = 0;
    for (const auto& [file, code] : gameSources()) {
        const std::string rel = fs::relative(file, src).generic_string();
        if (rel.rfind("engine/", 0) == 0 || rel.rfind("devtools/", 0) == 0 ||
            rel == "board/EditManager60.cpp")
            continue;
        for (std::sregex_iterator it(code.begin(), code.end(), setText), end; it != end; ++it) {
            ++calls;
            const std::string args = (*it)[1];
            for (std::sregex_iterator l(args.begin(), args.end(), kLiteral); l != end; ++l) {
                if (isKey((*l)[1])) continue;  // looked up in the table
                const std::string shown = std::regex_replace(std::string((*l)[1]), tag, "");
                const auto line = std::count(code.begin(), code.begin() + it->position(), '\n') + 1;
                EXPECT_FALSE(hasWords(shown))
                    << rel << ":" << line << " shows \"" << (*l)[1] << "\" instead of a text from the table";
            }
        }
    }
    EXPECT_GT(calls, 20);  // the scan did find the game's labels
}

}  // namespace
