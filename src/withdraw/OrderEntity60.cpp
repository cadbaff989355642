#include "withdraw/OrderEntity60.h"

#include "engine/resources/ComponentRegistry.h"
#include "orders/OrderManager60.h"

void OrderEntity60::describe(eng::Fields<OrderEntity60>&) {}

OrderEntity60::~OrderEntity60() = default;

void OrderEntity60::SetOrder(OrderState60 state, GameType type, int index, int money) {
    if (OrderManager60::Instance) OrderManager60::Instance->SetState(index, state, type);
    orderState = state;
    gameType = type;
    orderIndex = index;
    moneyValue = money;
    GetOrder();
}

void OrderEntity60::GetOrder() {}
