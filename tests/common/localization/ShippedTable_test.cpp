// The shipped translation table: every key the code looks up has a text in each served
// language, and the consent texts link exactly the privacy and terms titles the screens react to.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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

// Lists ten fixed keys and five numbered families, 38 in all; the first family runs from 提现文本说明2_1
// to 提现文本说明2_3. The list is kept by hand, so a key that the code starts to use is checked only
// once it is added here.
std::vector<std::string> codeKeys() {
    std::vector<std::string> keys{
        "关卡数",   "No network",    "RankingIntro",  "LevelTip",     "LevelTip2", "同意隐私协议和使用条款",
        "弹窗内容", "提现文本说明1", "提现文本说明4", "提现文本说明6"};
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

}  // namespace
