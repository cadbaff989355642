#include "sdk/bridge/SystemLanguage.h"

#include <SDL2/SDL_locale.h>

#include <cctype>
#include <cstdlib>
#include <initializer_list>

namespace system_language {

namespace {
std::string g_override;
}

std::string CodeOf(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.size() < 2 || code.size() > 3 || code == "c") return {};
    if (code == "id") return "in";
    return code;
}

namespace {
// The code of the first of these variables that is set, as the C library reads them.
std::string fromEnv(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* v = std::getenv(name);
        if (v && *v) return CodeOf(v);
    }
    return {};
}
}  // namespace

std::string Current() {
    if (!g_override.empty()) return g_override;
    // LC_ALL and LC_MESSAGES override everything; SDL reads only LANGUAGE and LANG on Linux, and
    // the system settings elsewhere.
    if (std::string code = fromEnv({"LC_ALL", "LC_MESSAGES"}); !code.empty()) return code;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string found;
        for (SDL_Locale* l = locales; l->language && found.empty(); ++l) found = CodeOf(l->language);
        SDL_free(locales);
        if (!found.empty()) return found;
    }
    if (std::string code = fromEnv({"LANG"}); !code.empty()) return code;
    return "en";
}

void SetOverride(std::string code) {
    g_override = CodeOf(code);
}
const std::string& Override() {
    return g_override;
}

}  // namespace system_language
