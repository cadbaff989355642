#pragma once
// One withdrawal order's card on the diamond screen: shows the view of the order's state
// (activation, verification, queue, failure) and keeps its countdowns and queue position current.

#include "engine/core/Component.h"
#include "orders/OrderItem60.h"

namespace eng {
template <class T>
class Fields;
}

class OrderEntity60 : public eng::Component {
public:
    static void describe(eng::Fields<OrderEntity60>& f);
    OrderEntity60() = default;
    OrderEntity60(const OrderEntity60&) = default;
    ~OrderEntity60() override;

    // Shows stored order `orderIndex` (its state and theme are written into the stored order).
    void SetOrder(OrderState60 state, GameType gameType, int orderIndex, int moneyValue);
    // Shows the view of the current state.
    void GetOrder();

    int orderIndex = -1;
    OrderState60 orderState = OrderState60::None;
    GameType gameType = GameType::ML;
    int moneyValue = 0;

    std::string typeName() const override { return "OrderEntity60"; }
};
