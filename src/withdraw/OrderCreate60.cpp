#include "withdraw/OrderCreate60.h"

#include "common/NumberFormat.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Text.h"
#include "game/GameManager60.h"
#include "game/ScreenFlow.h"
#include "orders/OrderManager60.h"
#include "orders/OrderMath.h"
#include "state/PrefKey.h"
#include "withdraw/OrderEntity60.h"

namespace order {

namespace {
// The offer cards close every theme container: dollar, level, point; the level offer is the
// second from the end.
constexpr std::size_t kOfferCards = 3;
// Counting from the end holds however many order cards stand in front: with 5 children the level
// offer is child 5 - 2 = 3.
constexpr std::size_t kLevelOfferFromEnd = 2;
}  // namespace

eng::Node* InstantiateCard(eng::Node* container, int index) {
    OrderManager60* m = OrderManager60::Instance;
    OrderItem60* o = m ? m->At(index) : nullptr;
    if (!container || !o) return nullptr;
    auto tpl = eng::Resources::load<eng::Template>("UIPrefabs/OrderEntity60");
    if (!tpl) return nullptr;
    eng::Node* card = tpl->instantiate(container);
    if (!card) return nullptr;
    card->setName("OrderEntity60_" + std::to_string(index));
    // The card is drawn from the stored order's own state, theme and amount, so the same call
    // serves new and older orders.
    if (auto* e = card->GetComponent<OrderEntity60>())
        e->SetOrder(o->orderState, o->gameType, index, o->money);
    return card;
}

void FitContainer(eng::Node* container) {
    if (!container) return;
    const float h = ContainerHeight(static_cast<int>(container->childCount()), op::Get(op::keys::LevelCash));
    container->setSizeDelta({container->sizeDelta().x, h});
}

int CreateOrder() {
    OrderManager60* m = OrderManager60::Instance;
    GameManager60* gm = GameManager60::Instance;
    if (!m) return -1;
    const GameType type = gm ? gm->gameType : GameType::ML;
    const int money = gm ? gm->gameMoney : 0;
    const ConditionType condition = gm ? gm->conditionType : ConditionType::None;
    const int index = m->Add(type, money, condition);
    if (index < 0 || !gm) return index;

    if (eng::Node* bill = gm->titleBill.get())
        if (eng::Text* t = screens::LabelOf(bill->child(0) ? bill->child(0) : bill))
            t->setText(op::FormatNumber(op::Get(op::keys::MoneyCount), op::Get(op::keys::DecimalSwitchJ)));
    gm->RollExchange(FlyObj::Money, -1000.f, 0.4f, 0.1f);

    // The level offer of every theme goes with the first level order.
    if (condition == ConditionType::Level)
        for (std::size_t i = 0; i < gm->ordersPos.size() && i < 3; ++i)
            if (eng::Node* c = gm->ordersPos[i].get(); c && c->childCount() >= kOfferCards)
                screens::SetActive(c->child(c->childCount() - kLevelOfferFromEnd), false);

    const auto slot = static_cast<std::size_t>(type);
    eng::Node* container = slot < gm->ordersPos.size() ? gm->ordersPos[slot].get() : nullptr;
    if (eng::Node* card = InstantiateCard(container, index)) {
        FitContainer(container);
        card->setAsFirstSibling();
    }
    return index;
}

}  // namespace order
