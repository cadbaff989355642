#include "skins/SkinInfo60.h"

#include <algorithm>

#include "common/NumberFormat.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "game/GameManager60.h"
#include "game/GameServices.h"
#include "game/ScreenFlow.h"
#include "game/data/DataManager60.h"
#include "sdk/Sdk.h"
#include "ui/PUIManager60.h"

void SkinInfo60::describe(eng::Fields<SkinInfo60>& f) {
    f.field("skinGameType", &SkinInfo60::skinGameType);
    f.field("index", &SkinInfo60::index);
    f.field("loadBar", &SkinInfo60::loadBar).required();
    f.field("loadlText", &SkinInfo60::loadlText).required();
    f.field("claimBtn", &SkinInfo60::claimBtn).required();
    f.field("fullMark", &SkinInfo60::fullMark);
    f.field("picture", &SkinInfo60::picture);
    f.field("fullFill", &SkinInfo60::fullFill);
    f.field("waitSprite", &SkinInfo60::waitSprite);
}

namespace {
constexpr eng::Color kDimmed{0.62f, 0.6f, 0.72f, 1};

void refreshDaily() {
    if (auto& refresh = GameServices::get().refreshDaily) refresh();
}
}  // namespace

SkinCardState SkinInfo60::State(const PiecesSkin60& skins, int index, std::int64_t clockMs) {
    SkinCardState s;
    if (index < 0 || index >= PiecesSkin60::kSkinCount) return s;
    const auto i = static_cast<std::size_t>(index);
    const float owned = i < skins.mlPiecesSkin.size() ? skins.mlPiecesSkin[i] : 0.f;
    const int total = i < skins.cellAllSkin.size() ? skins.cellAllSkin[i] : 500;
    s.count = op::FormatNumber(static_cast<double>(owned), "0.#") + "/" + std::to_string(total);
    s.fill = total > 0 ? std::clamp(owned / static_cast<float>(total), 0.f, 1.f) : 1.f;
    s.full = skins.CheckCurSkin(kDataTheme, index);
    std::int64_t target = 0;
    if (!skins.targetTimeArry.empty() && i < skins.targetTimeArry[0].array.size())
        target = skins.targetTimeArry[0].array[i];
    // A clock set back never makes the wait longer than a whole cooldown.
    s.remainingMs = std::clamp<std::int64_t>(target - clockMs, 0, PiecesSkin60::kClaimCooldownMs);
    s.coolingDown = s.remainingMs >= 1;
    s.outOfClaims = skins.ClaimsLeft(kDataTheme, index) < 1;
    return s;
}

PiecesSkin60* SkinInfo60::skins() {
    return DataManager60::Instance ? &DataManager60::Instance->piecesSkin : nullptr;
}

std::int64_t SkinInfo60::clock() const {
    return clock_;
}

// Each card keeps its own clock: the same skin shows on every theme page, and the cards must not
// all advance one shared clock. The record keeps the latest value for the file.
void SkinInfo60::setClock(std::int64_t ms) {
    // The card's own clock is set before the checks, so its countdown goes on even when the record
    // has no slot for this index.
    clock_ = ms;
    PiecesSkin60* s = skins();
    if (!s || s->CurDownTime.empty() || index < 0 ||
        index >= static_cast<int>(s->CurDownTime[0].array.size()))
        return;
    s->CurDownTime[0].array[static_cast<std::size_t>(index)] = ms;
}

void SkinInfo60::Awake() {
    // The template's sprites are remembered before Init and setClaimable replace them; without
    // these copies a card could not go back to its normal bar or button.
    if (loadBar) fill_ = loadBar->sprite;
    if (eng::Node* b = screens::NodeOf(claimBtn))
        if (auto* img = b->GetComponent<eng::Image>()) button_ = img->sprite;
    handlers_.on(claimBtn, this, &SkinInfo60::Claim);
}

void SkinInfo60::Start() {
    Init();
}

void SkinInfo60::OnDestroy() {
    handlers_.clear();
}

void SkinInfo60::Init() {
    PiecesSkin60* s = skins();
    if (!s) return;
    // Each Init takes the network time anew, because DownTime only adds a fixed second per call
    // and may drift. The clock has to be set before State measures the cooldown against it.
    setClock(Sdk::GetCurrentNtpTime());
    const SkinCardState st = State(*s, index, clock());
    if (eng::Text* t = loadlText.get()) t->setText(st.count);
    if (eng::Image* bar = loadBar.get()) {
        bar->fillAmount = st.fill;
        if (st.full && fullFill)
            bar->sprite = fullFill;
        else if (fill_)
            bar->sprite = fill_;
    }
    screens::SetActive(screens::NodeOf(claimBtn), !st.full);
    screens::SetActive(fullMark.get(), st.full);
    if (eng::Image* p = picture.get()) p->color = st.fill > 0 ? eng::Color::white() : kDimmed;
    RefreshButtonState();
    if (st.coolingDown) StartInvoke();
}

void SkinInfo60::showOutOfClaims(bool on) {
    eng::Node* b = screens::NodeOf(claimBtn);
    if (!b) return;
    screens::SetActive(b->child(0), !on);
    screens::SetActive(b->child(1), on);
}

void SkinInfo60::setClaimable(bool on) {
    if (!claimBtn) return;
    claimBtn->interactable = on;
    eng::Node* b = screens::NodeOf(claimBtn);
    // The picture changes only when both sprites are there; without a waitSprite the button keeps
    // its look and just stops taking presses.
    if (auto* img = b ? b->GetComponent<eng::Image>() : nullptr; img && waitSprite && button_)
        img->sprite = on ? button_ : waitSprite;
}

// The label's icon (a video) belongs to a claim that can be made now, not to the countdown.
void SkinInfo60::showAdIcon(bool on) {
    eng::Node* b = screens::NodeOf(claimBtn);
    eng::Node* label = b ? b->child(0) : nullptr;
    if (!label) return;
    screens::SetActive(label->child(0), on);
    // The label leaves room for the icon; without it the countdown sits in the button's middle.
    if (!labelX_) labelX_ = label->anchoredPosition().x;
    label->setAnchoredPosition({on ? *labelX_ : 0.f, label->anchoredPosition().y});
}

void SkinInfo60::RefreshButtonState() {
    // The daily refresh runs before State, so the claims left are counted after it.
    refreshDaily();
    PiecesSkin60* s = skins();
    eng::Node* b = screens::NodeOf(claimBtn);
    if (!s || !b) return;
    const SkinCardState st = State(*s, index, clock());
    if (st.full) {
        b->setActive(false);
        return;
    }
    // Out of claims stays out until the next day gives them back, whatever the cooldown says.
    showOutOfClaims(st.outOfClaims);
    showAdIcon(st.claimable());
    if (st.outOfClaims || st.coolingDown) {
        setClaimable(false);
        return;
    }
    setClaimable(true);
    // This replaces the last countdown text that DownTime left on the label.
    if (eng::Text* label = screens::LabelOf(b->child(0))) label->setText(screens::Localized("Claim"));
}

void SkinInfo60::StartInvoke() {
    eng::Log::debug("==============1===========");
    // Init runs again on each visit to the page, and Confirm also starts the timer. A second timer
    // would move the clock two seconds for every real one.
    if (IsInvoking("DownTime")) return;
    InvokeRepeating(
        "DownTime", [this] { DownTime(); }, 0.f, 1.f);
}

void SkinInfo60::DownTime() {
    PiecesSkin60* s = skins();
    if (!s) return;
    setClock(clock() + 1000);
    const SkinCardState st = State(*s, index, clock());
    eng::Node* b = screens::NodeOf(claimBtn);
    // The countdown is written only while the label is visible. Once the claims are used up the
    // label is hidden, so the tick ends even if the cooldown has time left.
    if (st.coolingDown && !st.outOfClaims) {
        if (eng::Text* label = screens::LabelOf(b ? b->child(0) : nullptr))
            label->setText(SkinCooldownText(st.remainingMs));
        return;
    }
    CancelInvoke("DownTime");
    RefreshButtonState();
}

void SkinInfo60::Claim() {
    if (!claimBtn || !claimBtn->interactable) return;
    if (GameManager60* gm = GameManager60::Instance) {
        if (eng::Node* label = loadlText ? loadlText->node() : nullptr) gm->inquiryPos = label->position();
        eng::Ref<SkinInfo60> self(this);
        gm->inquiryAct.set(this, [self] {
            if (self) self->Confirm();
        });
        gm->inquiryType = static_cast<int>(skinGameType);
        gm->inquiryIndex = index;
    }
    if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(PUITYPE60::InquriyGetSkinPanel60);
    screens::Click();
}

void SkinInfo60::Confirm() {
    // Grant has just booked the pieces, so Init redraws the count and bar. It also sets the clock
    // that the new cooldown is measured from.
    Init();
    PiecesSkin60* s = skins();
    if (!s) return;
    // A cooldown that is already running is not started anew.
    if (!State(*s, index, clock()).coolingDown) {
        refreshDaily();
        s->SetDownTime(kDataTheme, index, clock());
    }
    // The claims left are read after SetDownTime, so the button reflects the record as this claim
    // left it.
    if (s->ClaimsLeft(kDataTheme, index) < 1) {
        setClaimable(false);
        showOutOfClaims(true);
    } else {
        StartInvoke();
    }
    RefreshButtonState();
}

bool SkinInfo60::IsFull() const {
    const PiecesSkin60* s = skins();
    return s && s->CheckCurSkin(kDataTheme, index);
}
