/*
 * Enters the game's component types in the engine's registry under string names, after the
 * engine's own UI and effects sets. Each group outside this list has its own register function,
 * called from here, and tracking is wired to the economy as the last step.
 */
#include "game/GameComponents.h"

#include "economy/EconomyComponents.h"
#include "engine/audio/Audio.h"
#include "engine/fx/SkeletonAnimation.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UIComponents.h"
#include "board/BlockInfo60.h"
#include "board/GamePanel60.h"
#include "board/StartArea60.h"
#include "game/AdaptiveScreen60.h"
#include "game/AudioManager60.h"
#include "game/ClickEffect60.h"
#include "ui/PUIAni60.h"
#include "game/GameManager60.h"
#include "game/LogicManager60.h"
#include "ui/PUIManager60.h"
#include "ui/PUIRoot60.h"
#include "ui/screens/ScreenComponents.h"
#include "game/SdkWiring.h"
#include "sdk/PClient60.h"

void RegisterGameComponents() {
    eng::registerUiComponents();
    eng::registerFxComponents();
    // A clip loader installed before this call is kept rather than replaced.
    if (!eng::Resources::hasLoader<eng::AudioClip>()) eng::registerAudioLoader();
    RegisterEconomyComponents();

    // The string is written out apart from the C++ type, so renaming a class does not change it.
    // For GameManager60, AudioManager60 and ClickEffect60 it equals what typeName() returns; keep
    // the two in step.
    eng::ComponentRegistry::add<GameManager60>("GameManager60");
    eng::ComponentRegistry::add<LogicManager60>("LogicManager60");
    eng::ComponentRegistry::add<PUIRoot60>("PUIRoot60");
    eng::ComponentRegistry::add<PUIManager60>("PUIManager60");
    eng::ComponentRegistry::add<AudioManager60>("AudioManager60");
    eng::ComponentRegistry::add<AdaptiveScreen60>("AdaptiveScreen60");
    eng::ComponentRegistry::add<BlockInfo60>("BlockInfo60");
    eng::ComponentRegistry::add<DestinationBlock60>("DestinationBlock60");
    eng::ComponentRegistry::add<StartArea60>("StartArea60");
    eng::ComponentRegistry::add<GamePanel60>("GamePanel60");
    eng::ComponentRegistry::add<PUIAni60>("PUIAni60");
    eng::ComponentRegistry::add<ClickEffect60>("ClickEffect60");
    RegisterScreenComponents();
    PClient60::RegisterComponents();
    WireTrackingToEconomy();
}
