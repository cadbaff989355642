#pragma once
// The language of the desktop user, as the localization table names it: LC_ALL or LC_MESSAGES
// when set, else SDL's preferred locales, else LANG. "id" (Indonesian) becomes the table's "in".

#include <string>
#include <string_view>

namespace system_language {

// The table code of one locale name such as "pt_BR.UTF-8", "pt-BR" or "th"; empty for "C",
// "POSIX" and names that are no language.
std::string CodeOf(std::string_view locale);

// The first language the user prefers; "en" when nothing says.
std::string Current();

// `--lang CODE`: this run reports CODE instead of the user's language (empty: no override).
void SetOverride(std::string code);
const std::string& Override();

}  // namespace system_language
