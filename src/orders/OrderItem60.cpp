/*
 * Works out an order's ad progress, such as 0.5 for 37 ads between 12 and 62, and spends its
 * daily-limited verification ads.
 */
#include "orders/OrderItem60.h"

float OrderItem60::ActivationProgress(int adCount) const {
    const int needed = activationTargetAD - activationStartAD;
    if (needed <= 0) return 1.f;
    return static_cast<float>(adCount - activationStartAD) / static_cast<float>(needed);
}

bool OrderItem60::ApplyVerifyAd() {
    if (!VerifyAdsLeft()) return false;
    verifyDailyTimer += 1;
    verifyTime -= kVerifyAdMs;
    return true;
}
