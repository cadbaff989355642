#pragma once
// Text between the game's UTF-8 and Java's UTF-16. JNI's own "UTF" calls speak modified UTF-8
// (characters beyond U+FFFF as two encoded surrogates, U+0000 as two bytes), which is not the
// UTF-8 the game keeps; going through UTF-16 carries emoji and every other character intact.

#include <string>
#include <string_view>

namespace jni {

// Broken UTF-8 becomes U+FFFD as eng::utf8::decode reads it.
std::u16string toUtf16(std::string_view utf8);
// Characters beyond U+FFFF come from surrogate pairs; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view utf16);

}  // namespace jni
