/*
 * Keeps one label in step with the current language. The constructor registers Refresh for
 * language changes and shows the first text; each later broadcast repeats the lookup, the shaping
 * and the display.
 */
#include "common/localization/LocalizationText.h"

#include "common/localization/Localization.h"

LocalizationText::LocalizationText(std::string k, std::function<void(const std::string&)> show,
                                   const LocalizationRepair* repair)
    : key(std::move(k)), show_(std::move(show)), repair_(repair) {
    onChange_ = LocalizationEvent::CallBack::bind<&LocalizationText::Refresh>(this);
    LocalizationEvent::AddListener(LocalizationEventType::ChangeLanguage, onChange_);
    // The repair's key must replace the given one before Refresh, or the first text shown would
    // belong to the wrong key.
    if (repair_) key = repair_->Key;
    Refresh();
}

LocalizationText::~LocalizationText() {
    // An exception leaving a destructor would end the program, so RemoveListener's throw is caught
    // here.
    try {
        LocalizationEvent::RemoveListener(LocalizationEventType::ChangeLanguage, onChange_);
    } catch (const std::exception&) {
        // Already gone with the registry; nothing to undo.
    }
}

void LocalizationText::Key(const std::string&) {
    if (repair_) key = repair_->Key;
    Refresh();
}

void LocalizationText::Refresh() {
    std::string text = Localization::GetValue(key);
    if (shaper) text = shaper(text);
    if (show_) show_(text);
}
