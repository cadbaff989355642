#pragma once
// What the private files prove about the preference store. "Skin.json" is first written after
// the first run ended ("FirstRun" 0) and "Order.json" after the orders began ("OrderInit"): a
// store without those rows beside those files lost rows (the store's own check, Prefs.h,
// restores the backup when it holds them). When it does not, the files win: the rows are put
// back as the files prove them, so that the pieces and orders are read rather than started
// afresh, and the welcome gift counts as taken, since no store can tell whether it was.

#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace op::state {

// The private files of the save set with the row each proves (for eng::Prefs::open).
std::vector<eng::PrefCompanion> SaveSetFiles();

// Puts back the rows the files prove and the store still lacks (error line each); returns the
// keys written.
std::vector<std::string> RestoreProvenRows();

}  // namespace op::state
