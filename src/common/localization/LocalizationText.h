#pragma once
// The lookup side of a localized label: it holds the key, follows language changes while it
// lives, and hands the shaped text to the label it belongs to. A LocalizationRepair beside the
// label supplies the key when present.

#include <functional>
#include <string>

#include "common/localization/LocalizationEvent.h"

struct LocalizationRepair {
    std::string Key;
};

class LocalizationText {
public:
    // `show` receives the text to display; `repair` may be null.
    explicit LocalizationText(std::string key, std::function<void(const std::string&)> show,
                              const LocalizationRepair* repair = nullptr);
    ~LocalizationText();
    LocalizationText(const LocalizationText&) = delete;
    LocalizationText& operator=(const LocalizationText&) = delete;

    const std::string& Key() const { return key; }
    // Takes the key from the companion repair (the argument is not used, as with the labels
    // whose key the layout fixes) and refreshes.
    void Key(const std::string& unused);
    void Refresh();

    // The right-to-left fix applied to every text (rich-text tags kept); identity until set.
    static inline std::function<std::string(const std::string&)> shaper;

private:
    std::string key;
    std::function<void(const std::string&)> show_;
    const LocalizationRepair* repair_ = nullptr;
    LocalizationEvent::CallBack onChange_;
};
