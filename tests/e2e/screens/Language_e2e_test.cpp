// The language the game starts in: --lang for one run, else the user's locale, else English.

#include <cstdlib>
#include <string>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

TEST(LanguageE2E, CommandLineThenLocaleThenEnglish) {
    const struct {
        const char* name;
        const char* lang;    // --lang, or "" for none
        const char* locale;  // LANG of the run
        const char* title;   // the title bar's level label
    } cases[] = {
        {"lang-th", "th", "pt_BR.UTF-8", "ด่าน 1"},
        {"locale-pt", "", "pt_BR.UTF-8", "Nível 1"},
        {"locale-none", "", "de_DE.UTF-8", "Level 1"},  // a language the game does not serve
    };
    for (const char* n : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) ::unsetenv(n);
    const char* saved = std::getenv("LANG");
    const std::string oldLang = saved ? saved : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("LANG", c.locale, 1);
        GameClient s(c.name);
        s.lang = c.lang;
        auto a =
            s.runFromStart({waitPanel("TitlePanel60"), advance(0.5), find("**/TitlePanel60/@titleText")});
        ASSERT_EQ(a[0]["met"], true);
        EXPECT_EQ(a[2]["nodes"][0]["text"], c.title);
    }
    if (saved)
        ::setenv("LANG", oldLang.c_str(), 1);
    else
        ::unsetenv("LANG");
}

}  // namespace
