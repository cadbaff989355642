#include "game/GameLayerComponents.h"

#include "economy/AwardGameTypes60.h"
#include "economy/Data60.h"
#include "engine/audio/Audio.h"
#include "engine/fx/SkeletonAnimation.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UIComponents.h"
#include "game/AdaptiveScreen60.h"
#include "game/AudioManager60.h"
#include "game/ClickEffect60.h"
#include "game/GameManager60.h"
#include "game/LogicManager60.h"
#include "game/data/DataManager60.h"
#include "game/data/TimeTool60.h"
#include "orders/OrderManager60.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"
#include "ui/PUIRoot60.h"

void RegisterGameLayerComponents() {
    using eng::ComponentRegistry;
    eng::registerUiComponents();
    eng::registerFxComponents();
    if (!eng::Resources::hasLoader<eng::AudioClip>()) eng::registerAudioLoader();
    ComponentRegistry::add<Data60>("Data60");
    ComponentRegistry::add<AwardGameTypes60>("AwardGameTypes60");
    ComponentRegistry::add<OrderManager60>("OrderManager60");
    ComponentRegistry::add<DataManager60>("DataManager60");
    ComponentRegistry::add<TimeTool60>("TimeTool60");
    ComponentRegistry::add<GameManager60>("GameManager60");
    ComponentRegistry::add<LogicManager60>("LogicManager60");
    ComponentRegistry::add<AudioManager60>("AudioManager60");
    ComponentRegistry::add<AdaptiveScreen60>("AdaptiveScreen60");
    ComponentRegistry::add<ClickEffect60>("ClickEffect60");
    ComponentRegistry::add<PUIRoot60>("PUIRoot60");
    ComponentRegistry::add<PUIManager60>("PUIManager60");
    ComponentRegistry::add<PUIAni60>("PUIAni60");
}
