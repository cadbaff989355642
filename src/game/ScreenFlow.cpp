#include "game/ScreenFlow.h"

#include <array>
#include <memory>

#include "common/localization/Localization.h"
#include "common/localization/LocalizationText.h"
#include "economy/Wallet.h"
#include "engine/log/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/AdaptiveScreen60.h"
#include "game/AudioManager60.h"
#include "game/GameManager60.h"
#include "game/GameServices.h"
#include "sdk/SDKManager.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"

namespace screens {

std::string Localized(std::string_view key) {
    std::string v = Localization::GetValue(key);
    // The shaper is an optional hook; while none is set, the translation is returned unshaped.
    if (LocalizationText::shaper) v = LocalizationText::shaper(v);
    return v;
}

namespace {
// The size is spelled out, so dropping a title without lowering 12 leaves an empty entry, which
// would match a link with empty text.
constexpr std::array<std::string_view, 12> kPrivacyTitles{"Privacy Policy",
                                                          "Política de Privacidad",
                                                          "Política de Privacidade",
                                                          "Dasar Privasi",
                                                          "Kebijakan Privasi",
                                                          "นโยบายความเป็นส่วนตัว",
                                                          "политика конфиденциальности",
                                                          "chính sách bảo mật",
                                                          "Politique de confidentialité",
                                                          "Datenschutzbestimmungen",
                                                          "गोपनीयता नीति",
                                                          "秘密規約"};
constexpr std::array<std::string_view, 12> kTermsTitles{
    "Terms of Use",          "Términos de Uso",      "Termos de Uso",
    "Syarat Penggunaan",     "Ketentuan Penggunaan", "ข้อตกลงผู้ใช้",
    "Условия использования", "Điều khoản Sử dụng",   "Conditions d'utilisation",
    "Nutzungsbedingungen",   "उपयोग की शर्तें",         "使用条件"};
}  // namespace

// The comparison is exact: a title that differs by one letter, its case or a space gives None. A
// changed link title in the consent texts therefore has to be changed here too.
LinkKind ClassifyLink(std::string_view t) {
    for (auto p : kPrivacyTitles)
        if (t == p) return LinkKind::Privacy;
    for (auto p : kTermsTitles)
        if (t == p) return LinkKind::Terms;
    return LinkKind::None;
}

void OnConsentLink(const eng::LinkInfo& link) {
    if (link.index < 0) return;
    switch (ClassifyLink(link.text)) {
        case LinkKind::Privacy:
            Click();
            SDKManager::Jump2PrivacyCenter("");
            break;
        case LinkKind::Terms:
            Click();
            SDKManager::Jump2TermsUse("");
            break;
        case LinkKind::None:
            break;
    }
    // Logged for None as well, so a link title that matches neither list can be found in the log.
    eng::Log::info(link.text);
}

bool CurrencyOn() {
    auto& on = GameServices::get().gameCurrencyOn;
    // An unset hook counts as the cash economy being off.
    return on ? on() : false;
}

void EnterPlay(bool guidanceWhenOff) {
    op::Set(op::keys::AlreadyAgreement, 1);
    PUIManager60* ui = PUIManager60::Instance;
    if (ui) {
        ui->CloseUI(PUITYPE60::LoadPanel60);
        ui->OpenUI(PUITYPE60::GamePanel60);
        ui->OpenUI(PUITYPE60::TitlePanel60);
    }
    if (op::Get(op::keys::FirstGreenGift) == 0) {
        Wallet::ClearBalanceBeforeWelcome();
        if (ui) {
            if (CurrencyOn())
                ui->OpenUI(PUITYPE60::FirstGuidancePanel60);
            else if (guidanceWhenOff)
                ui->OpenUI(PUITYPE60::GuidancePanel60);
        }
    }
    if (GameManager60::Instance) GameManager60::Instance->StarGame();
}

void Click(const char* name) {
    if (AudioManager60::Instance) AudioManager60::Instance->PlaySFX(name);
}

void SetActive(eng::Node* n, bool on) {
    if (n) n->setActive(on);
}

// A null button gives a null node, which SetActive accepts, so the two can be chained without a
// check.
eng::Node* NodeOf(const eng::Ref<eng::Button>& b) {
    return b ? b->node() : nullptr;
}

eng::Text* LabelOf(eng::Node* n) {
    if (!n) return nullptr;
    if (auto* t = n->GetComponent<eng::Text>()) return t;
    return n->GetComponentInChildren<eng::Text>(true);
}

// The list, the target and the callback are taken by value because the routine outlives the call:
// references could dangle after the first wait.
eng::Routine FlyCoins(std::vector<eng::Ref<eng::Node>> coins, eng::Ref<eng::Node> to,
                      std::function<void()> arrive) {
    if (coins.empty()) arrive();
    for (std::size_t i = 0; i < coins.size(); ++i) {
        eng::Ref<eng::Node> c = coins[i];
        if (c) {
            // The end point is read when the coin sets off, so a target that moves later is not
            // followed. The third coin starts after about 0.1 s and lands at about 0.6 s.
            const eng::Vec3 end = to ? to->position() : c->position();
            const bool first = i == 0;
            eng::tween::move(c.get(), end, 0.5f).setEase(eng::Ease::OutQuart).onComplete([c, first, arrive] {
                // The node is tested again because it may be gone by the time the flight ends.
                if (c) c->setActive(false);
                if (first) arrive();
            });
        }
        // The wait also follows an empty entry, so a missing coin leaves a gap in the row instead
        // of moving the later ones forward.
        co_await eng::wait(0.05);
    }
}

void AdaptToNotch(std::initializer_list<eng::Node*> nodes) {
    AdaptiveScreen60* a = AdaptiveScreen60::Instance;
    if (!a) return;
    std::vector<eng::Ref<eng::Node>> adapt;
    for (eng::Node* n : nodes)
        if (n) adapt.emplace_back(n);
    a->AdaptiveBangScreen(adapt);
}

}  // namespace screens
