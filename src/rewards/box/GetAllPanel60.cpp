#include "rewards/box/GetAllPanel60.h"

#include <algorithm>

#include "common/NumberFormat.h"
#include "common/events/CommonEvent60.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/time/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/AdaptiveScreen60.h"
#include "game/GameManager60.h"
#include "game/LevelEndFlow.h"
#include "game/ScreenFlow.h"
#include "sdk/SDKManager.h"
#include "state/PrefKey.h"
#include "ui/Accessibility60.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

// moneyBoom, flyDebris and flyPar carry no required mark, and the routines below skip their effect
// when they are empty.
void GetAllPanel60::describe(eng::Fields<GetAllPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &GetAllPanel60::maskImg).required();
    f.field("closeBtn", &GetAllPanel60::closeBtn).required();
    f.field("contentTra", &GetAllPanel60::contentTra).required();
    f.field("rotateLight", &GetAllPanel60::rotateLight);
    f.field("flyHides", &GetAllPanel60::flyHides);
    f.field("flyTra", &GetAllPanel60::flyTra).required();
    f.field("finallyPointTra", &GetAllPanel60::finallyPointTra).required();
    f.field("amazonSprite", &GetAllPanel60::amazonSprite).required();
    f.field("moneySprite", &GetAllPanel60::moneySprite).required();
    f.field("moneyBoom", &GetAllPanel60::moneyBoom);
    f.field("flyMoney", &GetAllPanel60::flyMoney).required();
    f.field("flyAmazon", &GetAllPanel60::flyAmazon).required();
    f.field("flyDebris", &GetAllPanel60::flyDebris);
    f.field("flyPar", &GetAllPanel60::flyPar);
    f.field("tempPar", &GetAllPanel60::tempPar);
    f.field("flyLayer", &GetAllPanel60::flyLayer).required();
}

namespace {
// Scale of a slot once it rests on its target; slots grow to it from 0 while they fly in.
constexpr float kSlotScale = 0.35f;
constexpr float kCardPictureScale = 1.8f;

eng::Node* at(const std::vector<eng::Ref<eng::Node>>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)].get() : nullptr;
}
void play(eng::Node* n) {
    if (!n) return;
    n->setActive(true);
    if (auto* ps = n->GetComponent<eng::ParticleSystem>()) ps->Play();
}
eng::Vec3 scatter() {
    const int x = eng::Random::range(-100, 100), y = eng::Random::range(-100, 100),
              z = eng::Random::range(-100, 100);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}
void fly(FlyObj obj, float value, const PiecesSkin60::PiecesInfo* info) {
    if (GameManager60* gm = GameManager60::Instance) gm->FlyToTitle(obj, value, info, 0.4f, 0.1f, true);
}
BlockPropType60 typeOf(const BoxInfo& s, int i) {
    switch (i) {
        case 0:
            return s.blockPropType1;
        case 1:
            return s.blockPropType2;
        case 2:
            return s.blockPropType3;
        case 3:
            return s.blockPropType4;
        case 4:
            return s.blockPropType5;
        default:
            return BlockPropType60::None;
    }
}
}  // namespace

// Each slot is tied to one kind of prize: a set entry whose type does not fit its slot counts as
// empty, so a Money entry in a card slot stays hidden. Layout, fly-in and confirm all ask here,
// which keeps them agreed on what is visible.
bool GetAllPanel60::Shown(const BoxInfo& set, int i) {
    const BlockPropType60 t = typeOf(set, i);
    if (i == kPointSlot) return t == BlockPropType60::Amazon;
    if (i == kDollarSlot) return t == BlockPropType60::Money;
    return i < kSlotCount && t == BlockPropType60::Debris;
}

// Indexes other than 2 and 3 fall through to debrisType5, so check Shown for a card slot before
// calling this.
const PiecesSkin60::PiecesInfo& GetAllPanel60::Pieces(const BoxInfo& set, int i) {
    return i == 2 ? set.debrisType3 : i == 3 ? set.debrisType4 : set.debrisType5;
}

eng::Text* GetAllPanel60::label(eng::Node* slot, const char* child) const {
    eng::Node* n = slot ? slot->findChild(child) : nullptr;
    return n ? n->GetComponent<eng::Text>() : nullptr;
}

void GetAllPanel60::OnEnter() {
    PUIBase60::OnEnter();
    OpenAni();
    startRoutine(WaitMove());
}

void GetAllPanel60::OpenAni() {
    if (auto* a = AdaptiveScreen60::Instance)
        a->AdaptiveBangScreen(
            std::vector<eng::Ref<eng::Node>>{eng::Ref<eng::Node>(screens::NodeOf(closeBtn))});
    // The opening animation can end after closing has begun. Without the closing_ test, the
    // callback would attach the handler again after CloseAni had removed it.
    eng::Ref<GetAllPanel60> self(this);
    auto ready = [self] {
        if (self && !self->closing_) self->AddMonitor();
    };
    if (PUIAni60* ani = PUIAni60::Instance)
        ani->OpenAni2(contentTra.get(), ready);
    else
        ready();
}

void GetAllPanel60::AddMonitor() {
    // A non-empty handler list means the button is already bound; a second binding would call
    // Confirm twice for one press.
    if (!handlers_.empty() || !closeBtn) return;
    handlers_.on(closeBtn, this, &GetAllPanel60::Confirm);
}

void GetAllPanel60::RemoveMonitor() {
    handlers_.clear();
}

void GetAllPanel60::RotateLight(int index) {
    a11y::SpinRays(at(rotateLight, index), 5.f);
}

// The picture stands out of the frame, then the frame fades in around it.
void GetAllPanel60::TurnCard(eng::Node* card) {
    eng::Node* picture = card ? card->findChild("Picture") : nullptr;
    eng::Node* frame = card ? card->findChild("Frame") : nullptr;
    // The picture starts edge-on and opens to its full width: the card turns face up.
    if (picture) picture->setLocalScale({0, kCardPictureScale, 1});
    if (frame)
        if (auto* g = frame->GetComponent<eng::Graphic>()) g->color.a = 0;
    // Picture and frame share the same delay and length, so both are done 0.45 s after the call.
    if (picture) eng::tween::scaleX(picture, kCardPictureScale, 0.3f).setDelay(0.15f);
    if (frame) panelani::fade(frame, 1, 0.3f).setDelay(0.15f);
}

// A slot without a prize leaves a gap; the shown ones of each row close ranks around the
// row's middle so the set always looks laid out on purpose.
void GetAllPanel60::arrangeTargets() {
    auto arrange = [this](int first, int count) {
        // row holds the targets present in the scene, shown those with a prize. Spacing comes from
        // the full row, so hidden targets still count towards it.
        std::vector<eng::Node*> row, shown;
        for (int i = first; i < first + count; ++i)
            if (eng::Node* t = at(finallyPointTra, i)) {
                row.push_back(t);
                if (Shown(boxInfo, i)) shown.push_back(t);
            }
        // A single target would make the step divide by zero, and a full row already sits where it
        // should.
        if (row.size() < 2 || shown.size() == row.size() || shown.empty()) return;
        // Step and middle are taken from the row's ends before a target moves. A second run on an
        // already arranged row could measure a different spacing.
        const float step = (row.back()->localPosition().x - row.front()->localPosition().x) /
                           static_cast<float>(row.size() - 1);
        const float mid = (row.back()->localPosition().x + row.front()->localPosition().x) / 2;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            eng::Vec3 p = shown[k]->localPosition();
            // Centres the shown targets on mid. With targets at -200, 0 and 200 the step is 200
            // and mid is 0; two shown ones get 200 * (0 - 0.5) = -100 and 200 * (1 - 0.5) = 100.
            p.x = mid + step * (static_cast<float>(k) - static_cast<float>(shown.size() - 1) / 2);
            shown[k]->setLocalPosition(p);
        }
    };
    arrange(kPointSlot, 2);
    arrange(kFirstCardSlot, kSlotCount - kFirstCardSlot);
}

eng::Routine GetAllPanel60::WaitMove() {
    eng::Node* collect = screens::NodeOf(closeBtn);
    // The collect button stays hidden until the last slot is on its way, which holds back a
    // confirm while the prizes are still being dealt out.
    screens::SetActive(collect, false);
    panelani::setScale(collect, 0);
    // The slots start stacked and invisible on the last target, and fan out from there.
    eng::Node* start = finallyPointTra.empty() ? nullptr : finallyPointTra.back().get();
    for (auto& s : flyTra) {
        if (!s) continue;
        panelani::setScale(s.get(), 0);
        if (start) s->setPosition(start->position());
    }
    for (int i = 0; i < static_cast<int>(rotateLight.size()); ++i) RotateLight(i);

    // Opened without a drawn set (nothing prepared), the screen shows nothing rather than
    // reading past the list.
    boxInfo = BoxInfo{};
    // Shown looks at the types alone, so setting all five to None is what hides every slot when no
    // set can be copied.
    boxInfo.blockPropType1 = boxInfo.blockPropType2 = BlockPropType60::None;
    boxInfo.blockPropType3 = boxInfo.blockPropType4 = boxInfo.blockPropType5 = BlockPropType60::None;
    if (const GameManager60* gm = GameManager60::Instance;
        gm && gm->boxIndex >= 0 && gm->boxIndex < static_cast<int>(gm->m_boxs.size()))
        boxInfo = gm->m_boxs[static_cast<std::size_t>(gm->boxIndex)];

    const std::string optional = op::Get(op::keys::DecimalSwitchJ);
    for (int i = 0; i < kSlotCount; ++i) {
        eng::Node* slot = at(flyTra, i);
        const bool shown = Shown(boxInfo, i);
        screens::SetActive(slot, shown);
        screens::SetActive(at(finallyPointTra, i), shown);
        if (!shown || !slot) continue;
        if (i == kPointSlot || i == kDollarSlot) {
            eng::Node* icon = slot->findChild("Icon");
            if (auto* img = icon ? icon->GetComponent<eng::Image>() : nullptr)
                img->sprite = i == kPointSlot ? amazonSprite : moneySprite;
            const std::string amount =
                "+" + op::FormatNumber(i == kPointSlot ? static_cast<double>(boxInfo.amazon)
                                                       : static_cast<double>(boxInfo.money),
                                       optional);
            if (eng::Text* t = label(slot, "Amount")) t->setText(amount);
            continue;
        }
        // The piece's index picks the picture, so index 7 loads "Card/7"; num is the count written
        // on the card.
        const PiecesSkin60::PiecesInfo& p = Pieces(boxInfo, i);
        eng::Node* picture = slot->findChild("Picture");
        if (auto* img = picture ? picture->GetComponent<eng::Image>() : nullptr)
            img->sprite = eng::Resources::load<eng::Sprite>("Card/" + std::to_string(p.index));
        if (eng::Text* t = label(slot, "Count")) t->setText(op::FloatText(p.num));
        TurnCard(slot);
    }
    // Has to come before the fly-in below, which reads each target's position once when its tween
    // starts.
    arrangeTargets();

    co_await eng::wait(1.0);
    for (int i = 0; i < kSlotCount; ++i) {
        eng::Node* slot = at(flyTra, i);
        eng::Node* target = at(finallyPointTra, i);
        if (!slot || !target) continue;
        eng::tween::move(slot, target->position(), 0.3f);
        eng::tween::scale(slot, kSlotScale, 0.3f);
        // Slots without a prize are moved too but cost no sound or wait. Four shown prizes bring
        // the button up 1.0 + 4 * 0.2 = 1.8 s after the layout. Each flight takes 0.3 s, so
        // neighbouring ones overlap.
        if (!Shown(boxInfo, i)) continue;
        screens::Click("bonus_fly");
        co_await eng::wait(0.2);
    }
    screens::SetActive(collect, true);
    panelani::scaleTo(collect, 1, 0.1f, eng::Ease::OutBack);
}

void GetAllPanel60::Confirm() {
    // Nothing here resets the flag once it is set, so the flights and the erasing of the set run
    // once for this confirm.
    if (m_isConfirm) return;
    m_isConfirm = true;
    screens::Click();
    RemoveMonitor();
    startRoutine(Confirm2());
}

// A title-bar button is drawn under this screen's mask; for its flight it comes up here, and
// the title bar's flight puts it back. A button that stretches over its holder would stretch
// over the whole screen up here, so it keeps its size while it is away.
void GetAllPanel60::lift(eng::Node* target) {
    eng::Node* btn = target ? target->parent() : nullptr;
    // The button moved is the target's parent, not the target. One that is already under this
    // screen is left alone, as its present parent is not the holder to go back to.
    if (!btn || !btn->parent() || !flyLayer || btn->isChildOf(node())) return;
    for (const Lifted& l : lifted_)
        if (l.node.get() == btn) return;
    // Records parent, sibling index and layout before anything is changed; restoreLifted depends
    // on these values.
    Lifted l{eng::Ref<eng::Node>(btn), eng::Ref<eng::Node>(btn->parent()),
             btn->siblingIndex(),      btn->anchorMin(),
             btn->anchorMax(),         btn->anchoredPosition(),
             btn->sizeDelta()};
    if (l.anchorMin != l.anchorMax) {
        // World position and size are read before the anchors change. With both anchors on one
        // point the size delta is the full size, so the measured size goes in there, and the
        // position is set last.
        const eng::Vec3 at = btn->position();
        const eng::Vec2 size = btn->rectSize();
        btn->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        btn->setSizeDelta(size);
        btn->setPosition(at);
    }
    lifted_.push_back(l);
    btn->setParent(flyLayer.get(), true);
    // First place in the child order puts the button ahead of the flying copies that share the
    // layer.
    btn->setAsFirstSibling();
}

void GetAllPanel60::restoreLifted() {
    for (Lifted& l : lifted_) {
        if (!l.node || !l.parent) continue;
        // The title bar's flight may have taken the button back already. If it is still under this
        // screen, it returns to its holder and index here; if it now sits under some other parent,
        // the next check leaves it untouched.
        if (l.node->isChildOf(node())) {
            l.node->setParent(l.parent.get(), true);
            l.node->setSiblingIndex(l.index);
        }
        if (l.node->parent() != l.parent.get()) continue;
        // Anchored position and size delta are measured against the anchors, so the anchors go
        // back first.
        l.node->setAnchors(l.anchorMin, l.anchorMax);
        l.node->setAnchoredPosition(l.anchoredPos);
        l.node->setSizeDelta(l.sizeDelta);
    }
    lifted_.clear();
}

// Copies the template, bursts its children apart for 0.4 s, then sends them to the target 0.05 s
// apart, each taking 0.5 s. With 5 icons the routine ends after 0.4 + 4 * 0.05 + 0.5 = 1.1 s, when
// the last one lands.
eng::Routine GetAllPanel60::FlyGroup(eng::Node* groupTemplate, eng::Node* from, eng::Node* target, FlyObj obj,
                                     float value) {
    eng::Node* parent = flyLayer ? flyLayer.get() : node();
    eng::Node* group = groupTemplate ? eng::Instantiate(*groupTemplate, parent) : nullptr;
    std::vector<eng::Node*> icons;
    if (group) {
        group->setPosition((from ? from->position() : parent->position()) + scatter());
        group->setActive(true);
        for (std::size_t i = 0; i < group->childCount(); ++i) icons.push_back(group->child(i));
    }
    // Without icons there is no landing to report the prize, so it is reported at once and the
    // button stays where it is.
    if (icons.empty()) {
        fly(obj, value, nullptr);
        co_return;
    }
    lift(target);
    for (eng::Node* icon : icons) eng::tween::localMove(icon, scatter(), 0.4f);
    co_await eng::wait(0.4);
    eng::Ref<eng::Node> to(target);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        eng::Node* icon = icons[i];
        // Ends the burst tween so that it cannot pull against the flight that starts next.
        eng::tween::kill(icon);
        const bool first = i == 0;
        eng::tween::move(icon, to ? to->position() : icon->position(), 0.5f)
            .setEase(eng::Ease::OutQuart)
            .onComplete([icon, first, obj, value] {
                icon->setActive(false);
                // The first icon reports the whole value when it lands; the others are just for
                // show, so the amount is not multiplied by their number.
                if (first) fly(obj, value, nullptr);
            });
        if (i + 1 < icons.size()) co_await eng::wait(0.05);
    }
    co_await eng::wait(0.5);
}

// The card itself goes to the skins button, a few loose pieces with it.
void GetAllPanel60::DebrisAni(eng::Node* card, const PiecesSkin60::PiecesInfo& info) {
    // Starts its tweens and returns without waiting; Confirm2 supplies the pause. The card lands
    // after 0.5 s and the loose pieces after 0.2 + 0.4 = 0.6 s.
    if (!card) return;
    GameManager60* gm = GameManager60::Instance;
    eng::Node* target = gm ? gm->targetDebris.get() : nullptr;
    // With no skins button to fly to, the card vanishes on the spot and the prize is still
    // reported.
    if (!target) {
        card->setActive(false);
        fly(FlyObj::Debris, 1, &info);
        return;
    }
    lift(target);
    const eng::Vec3 to = target->position();
    if (flyDebris && flyLayer)
        if (eng::Node* trail = eng::Instantiate(*flyDebris, flyLayer.get())) {
            trail->setPosition(card->position());
            trail->setActive(true);
            for (std::size_t i = 0; i < trail->childCount(); ++i) {
                eng::Node* piece = trail->child(i);
                eng::tween::sequence()
                    .append(eng::tween::localMove(piece, scatter() * 0.6f, 0.2f))
                    .append(eng::tween::move(piece, to, 0.4f).setEase(eng::Ease::OutQuart))
                    .appendCallback([piece] { piece->setActive(false); })
                    .setTarget(eng::Ref<eng::Object>(piece));
            }
        }
    eng::tween::scale(card, 0.2f, 0.5f);
    // info refers to data held elsewhere and the landing comes half a second later, so the
    // callback keeps its own copy.
    const PiecesSkin60::PiecesInfo award = info;
    eng::tween::move(card, to, 0.5f).onComplete([card, award] {
        card->setActive(false);
        fly(FlyObj::Debris, 1, &award);
    });
}

// A prize on its way leaves no empty plate behind.
void GetAllPanel60::clearSpot(int i) {
    if (eng::Node* t = at(finallyPointTra, i)) panelani::scaleTo(t, 0, 0.25f, eng::Ease::InBack);
}

// Runs amazon, then money, then all cards together, each stage awaited before the next begins. A
// kind missing from the set adds no wait.
eng::Routine GetAllPanel60::Confirm2() {
    screens::SetActive(screens::NodeOf(closeBtn), false);
    for (auto& h : flyHides) screens::SetActive(h.get(), false);
    play(flyPar.get());
    GameManager60* gm = GameManager60::Instance;

    if (eng::Node* s = at(flyTra, kPointSlot)) panelani::scaleTo(s, 0, 0.1f, eng::kDefaultEase);
    // Shrinking a target leaves its position as it is, so the group below can still start from it.
    clearSpot(kPointSlot);
    if (Shown(boxInfo, kPointSlot))
        co_await FlyGroup(flyAmazon.get(), at(finallyPointTra, kPointSlot),
                          gm ? gm->targetAmazon.get() : nullptr, FlyObj::Amazon,
                          static_cast<float>(boxInfo.amazon));

    if (eng::Node* s = at(flyTra, kDollarSlot)) panelani::scaleTo(s, 0, 0.1f, eng::kDefaultEase);
    clearSpot(kDollarSlot);
    if (Shown(boxInfo, kDollarSlot)) {
        if (moneyBoom) {
            if (eng::Node* p = at(finallyPointTra, kDollarSlot)) moneyBoom->setPosition(p->position());
            play(moneyBoom.get());
        }
        co_await FlyGroup(flyMoney.get(), at(finallyPointTra, kDollarSlot),
                          gm ? gm->targetMoney.get() : nullptr, FlyObj::Money, boxInfo.money);
    }

    bool cards = false;
    for (int i = kFirstCardSlot; i < kSlotCount; ++i)
        if (Shown(boxInfo, i)) {
            cards = true;
            DebrisAni(at(flyTra, i), Pieces(boxInfo, i));
            clearSpot(i);
        }
    // One second covers the 0.6 s of the card flights, which all run side by side.
    if (cards) co_await eng::wait(1.0);

    // The waits above give the list time to change, so the index is checked again. Erasing comes
    // before closing, so this set is gone from the list by the time OnExit picks the next step.
    if (gm && gm->boxIndex >= 0 && gm->boxIndex < static_cast<int>(gm->m_boxs.size()))
        gm->m_boxs.erase(gm->m_boxs.begin() + gm->boxIndex);
    CloseAni();
}

void GetAllPanel60::CloseAni() {
    if (closing_) return;
    // Set before the closing animation starts, so a repeated call returns early and a late opening
    // callback leaves the button unbound.
    closing_ = true;
    RemoveMonitor();
    eng::Ref<GetAllPanel60> self(this);
    auto close = [self] {
        if (self && PUIManager60::Instance) PUIManager60::Instance->CloseUI(self.get());
    };
    if (PUIAni60::Instance)
        PUIAni60::Instance->CloseAni2(node(), close);
    else
        close();
}

void GetAllPanel60::OnExit() {
    // Borrowed buttons belong to another holder and must go back before this screen finishes
    // leaving, or they would stay parented under it.
    restoreLifted();
    RemoveMonitor();
    // The box screen stays up while boxes are left: the ad for the next one gets ready. After the
    // last box the box screen leaves by itself, and its leaving moves on.
    if (levelend::Next(levelend::Step::GetAll, screens::LevelEndFacts()) == levelend::Step::Box)
        SDKManager::OnUIShow(RewardAdsType::getExtraBox);
    else
        CommonEvent60::Events().Dispatch(CommonEventField60::BoxClose);
    PUIBase60::OnExit();
}
