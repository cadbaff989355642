#include "gifts/GiftMove60.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/GameManager60.h"
#include "game/ScreenFlow.h"
#include "gifts/GiftPanel60.h"
#include "sdk/BuryPoint60.h"
#include "ui/PUIManager60.h"

void GiftMove60::describe(eng::Fields<GiftMove60>&) {}

GiftMove60::Flight GiftMove60::FlightFor(eng::Vec3 bill) {
    // Below the balances by a little more than the icon's height; it sweeps as far as the outer
    // edge of the balance button, which keeps it inside the side buttons.
    Flight f;
    f.appearY = bill.y - 130.f;
    f.riseTo = bill.y - 110.f;
    const float reach = std::abs(bill.x) + 35.f;
    f.sweeps[0] = -reach;
    f.sweeps[1] = reach;
    f.sweeps[2] = -reach;
    return f;
}

eng::Node* GiftMove60::face() const {
    return node()->child(0);
}

void GiftMove60::OnEnable() {
    touched_ = false;
    // An empty gift is no gift: the icon stays away rather than offer "+0".
    if (!GiftPanel60::HasGift()) {
        node()->setActive(false);
        return;
    }
    BuryPoint60::Instance().gift_show();
    eng::Node* n = node();
    if (eng::Node* f = face()) f->setLocalScale({1, 1, 1});
    GameManager60* gm = GameManager60::Instance;
    const eng::Vec3 bill = gm && gm->titleBill ? gm->titleBill->localPosition() : eng::Vec3{};
    if (gm && gm->titleTra) n->setPosition(gm->titleTra->position());
    const Flight f = FlightFor(bill);
    eng::Vec3 at = n->localPosition();
    at.y = f.appearY;
    n->setLocalPosition(at);

    eng::tween::localMoveY(n, f.riseTo, Flight::riseTime).setEase(eng::Ease::Linear);
    eng::Ref<eng::Node> self(n);
    auto seq = eng::tween::sequence();
    for (float x : f.sweeps)
        seq.append(eng::tween::localMoveX(n, x, Flight::sweepTime).setEase(eng::Ease::Linear));
    // The hold is a tween to the scale it already has, so that it dies with the icon's tweens.
    seq.append(eng::tween::scale(n, n->localScale(), Flight::holdTime));
    seq.setTarget(eng::Ref<eng::Object>(n)).onComplete([self] {
        if (self) self->setActive(false);
    });
}

void GiftMove60::OnDisable() {
    eng::tween::kill(node());
    if (eng::Node* f = face()) eng::tween::kill(f);
}

void GiftMove60::OnPointerEnter(eng::PointerEventData& e) {
    // A finger entering it counts; a mouse only when its button is down (no opening on hover).
    if (e.pointerId >= 0 || e.pressed) Touched();
}

void GiftMove60::OnPointerDown(eng::PointerEventData&) {
    Touched();
}

void GiftMove60::Touched() {
    if (touched_) return;  // one touch opens one gift screen
    touched_ = true;
    eng::Node* n = node();
    GameManager60* gm = GameManager60::Instance;
    if (gm) gm->isStart = false;  // the board waits until the gift screen closes
    screens::Click("click");
    eng::tween::kill(n);
    eng::tween::localMove(n, {0, 100, 0}, 0.5f);
    if (eng::Node* f = face()) {
        eng::tween::kill(f);
        eng::tween::scale(f, 0.f, 0.3f).setEase(eng::Ease::InBack);
    }
    PUIBase60* panel =
        PUIManager60::Instance ? PUIManager60::Instance->OpenUI(PUITYPE60::GiftPanel60) : nullptr;
    // Without a gift screen nothing would ever give the board back.
    if (!panel && gm) gm->isStart = true;
    n->setActive(false);
}
