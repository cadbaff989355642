#pragma once
// Puts the translation of `Key` on the Text of the same node and keeps it current when the
// language changes. Static captions of the screens use it, so every text comes from the table.

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace eng {
template <class T>
class Fields;
}
#include "common/localization/LocalizationText.h"

class LocalizedLabel60 : public eng::Component {
public:
    static void describe(eng::Fields<LocalizedLabel60>& f);
    LocalizedLabel60() = default;
    LocalizedLabel60(const LocalizedLabel60& o) : eng::Component(o), Key(o.Key) {}
    ~LocalizedLabel60() override;

    std::string Key;

    void Awake() override;
    void OnDestroy() override;

    std::string typeName() const override { return "LocalizedLabel60"; }

private:
    std::unique_ptr<LocalizationText> text_;
};
