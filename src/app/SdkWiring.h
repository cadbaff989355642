#pragma once

// Hands the tracking layer its readers of the economy (ceiling, A/B values, skin pieces).
void WireTrackingToEconomy();
