#pragma once
// Creating an order for the offer chosen on the game manager, with what the screens show of it:
// the title bar's balance, the level offers hidden once a level order exists, the new card first
// in its theme's container. The stored part is one durable step of the order manager.

namespace eng {
class Node;
}

namespace order {

// Creates the order; returns its index, or -1 without an order manager or when its payment could
// not be saved (then nothing is spent and no card is added).
int CreateOrder();

// The card of stored order `index` under `container`, shown in its state; null without a
// template.
eng::Node* InstantiateCard(eng::Node* container, int index);

// A theme container's height for the children it has: one row per card and offer shown.
void FitContainer(eng::Node* container);

}  // namespace order
