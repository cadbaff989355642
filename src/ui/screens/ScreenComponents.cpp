/*
 * Adds the screen, guide and reward box components to eng::ComponentRegistry in a single function,
 * each under a string equal to its class name. For the panels that string is also the name
 * PUITYPE60Name gives for their kind.
 */
#include "ui/screens/ScreenComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "board/guide/EmojiPanel60.h"
#include "board/guide/FingerAni60.h"
#include "board/guide/FirstGuidancePanel60.h"
#include "board/guide/GuideMask.h"
#include "board/guide/GuidancePanel60.h"
#include "rewards/box/BoxPanel60.h"
#include "rewards/box/GetAllPanel60.h"
#include "ui/screens/AgreementPanel60.h"
#include "ui/screens/FiveStarPanel60.h"
#include "ui/screens/LoadPanel60.h"
#include "ui/screens/LocalizedLabel60.h"
#include "ui/screens/MenuPanel60.h"
#include "ui/screens/NoRewardSettlementPanel60.h"
#include "ui/screens/RecordPanel60.h"
#include "ui/screens/SettlementPanel60.h"
#include "ui/screens/TitlePanel60.h"

// The strings are runtime keys that the compiler does not compare with the classes, so renaming a
// class means changing its string by hand. Not every panel kind is registered here; GamePanel60,
// for one, is not.
void RegisterScreenComponents() {
    eng::ComponentRegistry::add<LoadPanel60>("LoadPanel60");
    eng::ComponentRegistry::add<AgreementPanel60>("AgreementPanel60");
    eng::ComponentRegistry::add<MenuPanel60>("MenuPanel60");
    eng::ComponentRegistry::add<TitlePanel60>("TitlePanel60");
    eng::ComponentRegistry::add<SettlementPanel60>("SettlementPanel60");
    eng::ComponentRegistry::add<LocalizedLabel60>("LocalizedLabel60");
    eng::ComponentRegistry::add<NoRewardSettlementPanel60>("NoRewardSettlementPanel60");
    eng::ComponentRegistry::add<FiveStarPanel60>("FiveStarPanel60");
    eng::ComponentRegistry::add<RecordPanel60>("RecordPanel60");
    eng::ComponentRegistry::add<BoxPanel60>("BoxPanel60");
    eng::ComponentRegistry::add<GetAllPanel60>("GetAllPanel60");
    eng::ComponentRegistry::add<GuidancePanel60>("GuidancePanel60");
    eng::ComponentRegistry::add<FirstGuidancePanel60>("FirstGuidancePanel60");
    eng::ComponentRegistry::add<EmojiPanel60>("EmojiPanel60");
    // GuideMask and FingerAni60 have no PUITYPE60 value, so they cannot be opened through OpenUI.
    eng::ComponentRegistry::add<GuideMask>("GuideMask");
    eng::ComponentRegistry::add<FingerAni60>("FingerAni60");
}
