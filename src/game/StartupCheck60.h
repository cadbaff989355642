#pragma once
// The templates the game cannot play without, checked before the start scene runs. A game that
// started on a broken settlement or title bar would play on paying nothing, or stop at a level
// end for good; instead the player sees a plain screen naming the missing or damaged file, the
// log says the same, and the run ends with a failure status once the player closes it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/localization/LocalizationData.h"

namespace eng {
class Node;
}

namespace startup {

// Resource paths of the core templates: start scene, game, title bar, settlement, loading.
const std::vector<std::string>& CoreTemplates();

struct Problem {
    std::string file;      // as shipped, e.g. "Resources/UIPrefabs/SettlementPanel60.json"
    std::string why;       // the first problem the loader reported
    bool missing = false;  // the file is not there at all (rather than there but unusable)
};

// The first core template that is missing, unreadable or does not bind cleanly.
std::optional<Problem> CheckCoreTemplates();

// The texts of the missing and damaged file screens in the served languages, built in: the file
// that is missing may be the translation table itself (a game copied without its files).
const std::vector<LocalizationData>& BuiltInTexts();

// Replaces the current scene with the error screen: `title` and `detail` (already localized),
// with an error line. Returns the screen's root (named "StartupError").
eng::Node* ShowErrorScreen(std::string_view title, std::string_view detail);
// The screen for a missing or damaged core file.
eng::Node* ShowBrokenFile(const Problem& p);
// The screen for progress that cannot be stored at start-up (a full disk, a read-only folder):
// playing on would lose what the last run earned.
eng::Node* ShowCannotSave();

}  // namespace startup
