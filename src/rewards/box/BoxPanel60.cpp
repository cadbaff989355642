#include "rewards/box/BoxPanel60.h"

#include "engine/resources/ComponentRegistry.h"

void BoxPanel60::describe(eng::Fields<BoxPanel60>& f) { f.base<PUIBase60>(); }
