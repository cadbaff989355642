/*
 * Ties five component types to the string keys under which the engine's registry knows them; each
 * key repeats the class name, so renaming a class means deciding about its string separately.
 */
#include "economy/EconomyComponents.h"

#include "economy/AwardGameTypes60.h"
#include "economy/Data60.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/data/DataManager60.h"
#include "game/data/TimeTool60.h"
#include "rewards/order/OrderManager60.h"

void RegisterEconomyComponents() {
    eng::ComponentRegistry::add<Data60>("Data60");
    eng::ComponentRegistry::add<AwardGameTypes60>("AwardGameTypes60");
    eng::ComponentRegistry::add<OrderManager60>("OrderManager60");
    eng::ComponentRegistry::add<DataManager60>("DataManager60");
    eng::ComponentRegistry::add<TimeTool60>("TimeTool60");
}
