/*
 * Forwards its description to PUIBase60 and adds no fields itself.
 */
#include "ui/screens/FiveStarPanel60.h"

#include "engine/resources/ComponentRegistry.h"

void FiveStarPanel60::describe(eng::Fields<FiveStarPanel60>& f) { f.base<PUIBase60>(); }
