/*
 * Finds a label's text by key in the column of the current language, loading the table on demand.
 * GetValue triggers Init, which settles the language before it reads the table. SetLanguage
 * updates the value in memory, then the preference, then the listeners, so a listener that calls
 * GetValue already gets the new language. All state is static and shared by every caller.
 */
#include "common/localization/Localization.h"

#include <array>

#include "common/data/JsonHelper60.h"
#include "common/localization/LocalizationEvent.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace {
constexpr std::string_view kLanguageKey = "Language";
constexpr std::array<std::string_view, 6> kServed{"en", "th", "vi", "in", "ms", "pt"};
}  // namespace

bool Localization::IsServed(std::string_view code) {
    for (auto c : kServed)
        if (c == code) return true;
    return false;
}

const std::string& Localization::Column(const LocalizationData& e, std::string_view code) {
    if (code == "th") return e.Thai;
    if (code == "in") return e.Indonesian;
    if (code == "vi") return e.Vietnamese;
    if (code == "ms") return e.Malay;
    if (code == "pt") return e.Portuguese;
    return e.English;
}

void Localization::Init() {
    curLanguage = eng::Prefs::GetString(kLanguageKey, curLanguage);
    if (!boo) {
        const std::string device = deviceLanguage ? deviceLanguage() : std::string("en");
        // A stored choice wins; the device's code is used only when the preference holds none.
        curLanguage = eng::Prefs::GetString(kLanguageKey, device);
        boo = true;
    }
    eng::Log::debug("当前语言：" + curLanguage);
    // Only the value in memory falls back: a stored "fr" becomes "en" here, while the preference
    // keeps "fr".
    if (!IsServed(curLanguage)) curLanguage = "en";
    eng::Log::debug("当前语言2：" + curLanguage);

    // Read once per run: a missing or broken table leaves lookups empty instead of re-reading
    // the file at every label.
    loaded_ = true;
    auto table = JsonHelper60().TryReadFromStreamAssets<Serialization<LocalizationData>>(tablePath);
    if (table) {
        localizationDatas = std::move(table->Data);
    } else {
        localizationDatas.clear();
        eng::Log::error("Localization table not loaded: " + tablePath + "; texts stay empty");
    }
}

std::string Localization::GetValue(std::string_view key) {
    if (localizationDatas.empty() && !loaded_) Init();
    const std::string* result = nullptr;
    // Every entry is visited: with duplicate keys the last one wins.
    for (const auto& e : localizationDatas)
        if (e.Key == key) result = &Column(e, curLanguage);
    return result ? *result : std::string();
}

void Localization::SetLanguage(std::string_view language) {
    // The code is not checked against kServed: "es" is kept as given, and Column then reads
    // English for it.
    curLanguage = std::string(language);
    eng::Prefs::SetString(kLanguageKey, language);
    LocalizationEvent::BroadCast(LocalizationEventType::ChangeLanguage);
}

void Localization::Reset() {
    // The stored preference is left alone, so the next Init picks the same language up again.
    localizationDatas.clear();
    curLanguage = "en";
    boo = false;
    loaded_ = false;
}
