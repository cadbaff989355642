/*
 * Forwards its description to PUIBase60 and adds no fields itself.
 */
#include "ui/screens/NoRewardSettlementPanel60.h"

#include "engine/resources/ComponentRegistry.h"

void NoRewardSettlementPanel60::describe(eng::Fields<NoRewardSettlementPanel60>& f) { f.base<PUIBase60>(); }
