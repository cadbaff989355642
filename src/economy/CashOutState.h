#pragma once
// The withdrawal mode of this run (ads or keys), set once at start-up from the fixed A/B value
// by the order manager. The game manager's CashOutMode / V_Multi properties read it here.

#include "economy/RewardTypes.h"

struct CashOutState {
    static inline CashOutMode mode = CashOutMode::广告;
    static bool KeyMode() { return mode == CashOutMode::钥匙; }
    // Divides the 24 h verification: 12 in key mode (2 h), 1 in ad mode.
    static int V_Multi() { return KeyMode() ? 12 : 1; }
};
