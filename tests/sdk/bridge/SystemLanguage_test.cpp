// The desktop user's language, as the localization table names it.

#include "sdk/bridge/SystemLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Checks how a locale name is cut down to a language code and how the user's language is chosen.
// CodeOf works on its text alone. Current takes the override first, then the locale variables, and
// ends on en when neither gives a code. Those settings belong to the whole process, so the second
// test wraps each case in a guard that puts the variables back.
TEST(SystemLanguage, LocaleNamesBecomeTableCodes) {
    // An empty code means that no language was found, as for C, POSIX, x and 1a_B. Letter case
    // does not matter, id becomes in, and of a list such as en_US:fr_FR the first name counts.
    const struct {
        const char* locale;
        const char* code;
    } cases[] = {
        {"pt_BR.UTF-8", "pt"},
        {"pt-BR", "pt"},
        {"th", "th"},
        {"vi_VN", "vi"},
        {"ms_MY.UTF-8", "ms"},
        {"id_ID.UTF-8", "in"},
        {"EN_us", "en"},
        {"de_DE@euro", "de"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
        {"x", ""},
        {"en_US:fr_FR", "en"},
        {"1a_B", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(system_language::CodeOf(c.locale), c.code) << c.locale;
}

// Sets the locale variables for one case and puts the old values back.
class LocaleEnv {
public:
    LocaleEnv(const char* lcAll, const char* lang) {
        // All four values are saved before the first one changes. LANGUAGE and LC_MESSAGES are
        // then cleared, so the machine's own settings cannot decide a case.
        for (const char* n : kNames) saved_[index(n)] = get(n);
        set("LANGUAGE", nullptr);
        set("LC_MESSAGES", nullptr);
        set("LC_ALL", lcAll);
        set("LANG", lang);
    }
    ~LocaleEnv() {
        // A variable that was not set before is removed again and not left as an empty text.
        for (const char* n : kNames) set(n, saved_[index(n)] ? saved_[index(n)]->c_str() : nullptr);
        system_language::SetOverride("");
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    static int index(const char* n) {
        for (int i = 0; i < 4; ++i)
            if (std::string(kNames[i]) == n) return i;
        return 0;
    }
    // Copies the value, because the pointer from getenv may not stay valid once setenv or unsetenv
    // has run.
    static std::optional<std::string> get(const char* n) {
        const char* v = std::getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void set(const char* n, const char* v) {
        if (v)
            ::setenv(n, v, 1);
        else
            ::unsetenv(n);
    }
    std::optional<std::string> saved_[4];
};

TEST(SystemLanguage, TheUsersLocaleDecidesUnlessTheRunOverridesIt) {
    const struct {
        const char *lcAll, *lang, *override, *expected;
    } cases[] = {
        {nullptr, "pt_BR.UTF-8", "", "pt"},   {"th_TH.UTF-8", "pt_BR.UTF-8", "", "th"},  // LC_ALL comes first
        {nullptr, "C.UTF-8", "", "en"},       {nullptr, nullptr, "", "en"},
        {nullptr, "pt_BR.UTF-8", "th", "th"}, {nullptr, "pt_BR.UTF-8", "vi_VN", "vi"},
    };
    for (const auto& c : cases) {
        LocaleEnv env(c.lcAll, c.lang);
        system_language::SetOverride(c.override);
        EXPECT_EQ(system_language::Current(), c.expected) << (c.lang ? c.lang : "-") << " " << c.override;
    }
}

}  // namespace
