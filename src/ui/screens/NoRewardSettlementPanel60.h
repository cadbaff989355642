#pragma once
// The level-end screen when the cash economy is off: a face, a counted level, one button on to
// the next level behind an interstitial.

#include <string>

#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class NoRewardSettlementPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<NoRewardSettlementPanel60>& f);

    std::string typeName() const override { return "NoRewardSettlementPanel60"; }
};
