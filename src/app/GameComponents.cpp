#include "app/GameComponents.h"

#include "app/SdkWiring.h"
#include "board/BlockInfo60.h"
#include "board/BoardAutomation.h"
#include "board/EditManager60.h"
#include "board/GamePanel60.h"
#include "board/SetLevelPanel60.h"
#include "board/StartArea60.h"
#include "board/guide/EmojiPanel60.h"
#include "board/guide/FingerAni60.h"
#include "board/guide/FirstGuidancePanel60.h"
#include "board/guide/GuidancePanel60.h"
#include "board/guide/GuideMask.h"
#include "common/localization/LocalizationText.h"
#include "devtools/DemoPanel60.h"
#include "devtools/TestPanel65.h"
#include "engine/render/RTL.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/GameLayerComponents.h"
#include "game/GameServices.h"
#include "gifts/GiftMove60.h"
#include "gifts/GiftPanel60.h"
#include "rewards/box/BoxPanel60.h"
#include "rewards/box/GetAllPanel60.h"
#include "screens/AgreementPanel60.h"
#include "screens/FiveStarPanel60.h"
#include "screens/LoadPanel60.h"
#include "screens/LocalizedLabel60.h"
#include "screens/MenuPanel60.h"
#include "screens/NoRewardSettlementPanel60.h"
#include "screens/RecordPanel60.h"
#include "screens/SelectMainGamePanel60.h"
#include "screens/SettlementPanel60.h"
#include "screens/TitlePanel60.h"
#include "sdk/PClient60.h"
#include "skins/AwardExplainPanel60.h"
#include "skins/DebrisExplainPanel60.h"
#include "skins/InquriyGetSkinPanel60.h"
#include "skins/SkinInfo60.h"
#include "skins/SkinPanel60.h"
#include "withdraw/CashExplainPanel60.h"
#include "withdraw/DiamondInfo60.h"
#include "withdraw/DiamondPanel60.h"
#include "withdraw/GetUsdPanel60.h"
#include "withdraw/OrderDetailsPanel60.h"
#include "withdraw/OrderEntity60.h"
#include "withdraw/RewardsPanel60.h"
#include "withdraw/WithdrawAutomation.h"

namespace {

using eng::ComponentRegistry;

// The board.
void registerBoard() {
    ComponentRegistry::add<BlockInfo60>("BlockInfo60");
    ComponentRegistry::add<DestinationBlock60>("DestinationBlock60");
    ComponentRegistry::add<StartArea60>("StartArea60");
    ComponentRegistry::add<GamePanel60>("GamePanel60");
    ComponentRegistry::add<EditManager60>("EditManager60");
    ComponentRegistry::add<SetLevelPanel60>("SetLevelPanel60");
}

// Every screen the panel manager opens by kind, and the pieces their templates use.
void registerScreens() {
    ComponentRegistry::add<LoadPanel60>("LoadPanel60");
    ComponentRegistry::add<AgreementPanel60>("AgreementPanel60");
    ComponentRegistry::add<MenuPanel60>("MenuPanel60");
    ComponentRegistry::add<TitlePanel60>("TitlePanel60");
    ComponentRegistry::add<SettlementPanel60>("SettlementPanel60");
    ComponentRegistry::add<LocalizedLabel60>("LocalizedLabel60");
    ComponentRegistry::add<NoRewardSettlementPanel60>("NoRewardSettlementPanel60");
    ComponentRegistry::add<FiveStarPanel60>("FiveStarPanel60");
    ComponentRegistry::add<RecordPanel60>("RecordPanel60");
    ComponentRegistry::add<BoxPanel60>("BoxPanel60");
    ComponentRegistry::add<GetAllPanel60>("GetAllPanel60");
    ComponentRegistry::add<GuidancePanel60>("GuidancePanel60");
    ComponentRegistry::add<FirstGuidancePanel60>("FirstGuidancePanel60");
    ComponentRegistry::add<EmojiPanel60>("EmojiPanel60");
    ComponentRegistry::add<GuideMask>("GuideMask");
    ComponentRegistry::add<FingerAni60>("FingerAni60");
}

// The developer screens.
void registerDevTools() {
    // Registered unconditionally: neither a build flag nor a launch option decides whether these
    // names resolve.
    ComponentRegistry::add<TestPanel65>("TestPanel65");
    ComponentRegistry::add<DemoPanel60>("DemoPanel60");
}

// The cash-out screens and the order cards.
void registerWithdraw() {
    ComponentRegistry::add<OrderEntity60>("OrderEntity60");
    ComponentRegistry::add<RewardsPanel60>("RewardsPanel60");
    ComponentRegistry::add<OrderDetailsPanel60>("OrderDetailsPanel60");
    ComponentRegistry::add<CashExplainPanel60>("CashExplainPanel60");
    ComponentRegistry::add<GetUsdPanel60>("GetUsdPanel60");
    // Runs again whenever RegisterGameComponents does, so it has to bear being repeated.
    RegisterWithdrawAutomation();
}

// The diamond (withdrawal) screen and its offer cards.
void registerDiamondScreen() {
    ComponentRegistry::add<DiamondPanel60>("DiamondPanel60");
    ComponentRegistry::add<DiamondInfo60>("DiamondInfo60");
}

// The skin collection screens and cards.
void registerSkins() {
    ComponentRegistry::add<SkinPanel60>("SkinPanel60");
    ComponentRegistry::add<SkinInfo60>("SkinInfo60");
    ComponentRegistry::add<InquriyGetSkinPanel60>("InquriyGetSkinPanel60");
    ComponentRegistry::add<DebrisExplainPanel60>("DebrisExplainPanel60");
    ComponentRegistry::add<AwardExplainPanel60>("AwardExplainPanel60");
}

// The floating gift and its screen, and the game selection.
void registerGifts() {
    ComponentRegistry::add<GiftMove60>("GiftMove60");
    ComponentRegistry::add<GiftPanel60>("GiftPanel60");
    ComponentRegistry::add<SelectMainGamePanel60>("SelectMainGamePanel60");
}

}  // namespace

void RegisterGameComponents() {
    RegisterGameLayerComponents();
    registerBoard();
    registerScreens();
    registerDevTools();
    registerWithdraw();
    registerDiamondScreen();
    registerSkins();
    registerGifts();
    PClient60::RegisterComponents();
    WireTrackingToEconomy();
    GameServices::get().attachAutomation = RegisterBoardAutomation;
    // Labels draw in the order given: translated texts are put into visual order (and Arabic
    // letters joined) on their way to the screen; texts without right-to-left letters pass as
    // they are.
    LocalizationText::shaper = [](const std::string& text) { return eng::text::FixRTL(text, true); };
}
