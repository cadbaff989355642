#pragma once
// Translated texts by key. The table "Localization/Localization.json" (shipped, plain JSON) is
// read once, at the first lookup. Six languages have their own column ("en", "pt", "ms", "in",
// "th", "vi"); any other code reads English. A missing key, or a table that could not be read,
// gives the empty text.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/localization/LocalizationData.h"

class Localization {
public:
    static inline std::vector<LocalizationData> localizationDatas;
    static inline std::string curLanguage = "en";
    static inline bool boo = false;  // the device language was consulted in this run

    // The device's language code, asked once per run when no language is stored. The SDK layer
    // installs the native one; until then "en".
    static inline std::function<std::string()> deviceLanguage;
    // Where the table is read from, relative to the shipped data folder.
    static inline std::string tablePath = "Localization/Localization.json";

    static void Init();
    static std::string GetValue(std::string_view key);
    // Sets and stores the language, then tells every listener.
    static void SetLanguage(std::string_view language);

    // The served language codes.
    static bool IsServed(std::string_view code);
    // The column of `entry` that serves `code`.
    static const std::string& Column(const LocalizationData& entry, std::string_view code);

    // Forgets the table and the language (the next lookup loads again). Tests use it.
    static void Reset();

private:
    static inline bool loaded_ = false;
};
