#include "app/SdkWiring.h"

#include "economy/Data60.h"
#include "game/data/DataManager60.h"
#include "sdk/BuryPoint60.h"

// Tracking reports progress against the balance ceiling and the skin pieces; it sits below the
// economy in the build, so the economy hands it these readers once at start-up.
void WireTrackingToEconomy() {
    BuryPoint60::SetEconomy({
        [] { return float(Data60::Instance ? Data60::Instance->usdLimit : Data60::kDefaultUsdLimit); },
        [](const std::string& name) {
            if (Data60::Instance) return Data60::Instance->aBManager.GetABState(name);
            return ABManager60().GetABState(name);
        },
        [] {
            return DataManager60::Instance ? DataManager60::Instance->piecesSkin.mlPiecesSkin
                                           : std::vector<float>{};
        },
    });
}
