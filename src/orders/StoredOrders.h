#pragma once
// Orders as read back from the player's files: "Order.json" and the pending record of an order
// being created. Every field is checked before the game trusts it. An entry that is not an
// order at all, or whose amount, state or theme is out of range, is dropped (an order must
// never appear from damage, and a default one would be worth 10,000); a counter or time out of
// range gets a safe value. Each finding is one line in `problems`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/JsonManager60.h"
#include "orders/OrderItem60.h"

namespace op::orders {

// The most an order can be for: the dollar withdrawal's price.
inline constexpr int kMostOrderMoney = 10000;

// Checks and repairs `o` at the clock `nowMs` (ms; no clock checks without one). False when the
// order cannot be kept.
bool CheckOrder(OrderItem60& o, std::optional<std::int64_t> nowMs, std::vector<std::string>& problems);

// The orders of an "Order.json" text. Nullopt when it is not an order file (not an object, or
// "orderItems" not a list); entries that are not orders, or not to be kept, are left out.
std::optional<OrderCount60> ParseOrders(std::string_view json, std::optional<std::int64_t> nowMs,
                                        std::vector<std::string>& problems);

// Reads the list `file` addresses: nullopt without a file. Each problem is an error line, and a
// file that needed any is first copied aside ("<name>.corrupt-<stamp>"), so the original stays.
// Throws DataFileError as JsonManager60::Read does (also for a text that is not an order list).
std::optional<OrderCount60> ReadOrders(const JsonManager60& file, std::optional<std::int64_t> nowMs);

}  // namespace op::orders
