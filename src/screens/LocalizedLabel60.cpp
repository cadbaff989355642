/*
 * Ties a LocalizationText to the node's Text from Awake until OnDestroy, with a callback that
 * writes each translation it receives into the label.
 */
#include "screens/LocalizedLabel60.h"

#include "common/localization/LocalizationText.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Text.h"

void LocalizedLabel60::describe(eng::Fields<LocalizedLabel60>& f) {
    f.field("Key", &LocalizedLabel60::Key);
}

LocalizedLabel60::~LocalizedLabel60() = default;

void LocalizedLabel60::Awake() {
    // An empty key leaves the authored text untouched and creates no LocalizationText.
    if (Key.empty()) return;
    eng::Ref<eng::Text> label(node()->GetComponent<eng::Text>());
    text_ = std::make_unique<LocalizationText>(Key, [label](const std::string& t) {
        if (label) label->setText(t);
    });
    text_->Refresh();
}

void LocalizedLabel60::OnDestroy() {
    text_.reset();
}
