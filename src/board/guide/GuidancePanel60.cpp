#include "board/guide/GuidancePanel60.h"

#include "engine/resources/ComponentRegistry.h"

void GuidancePanel60::describe(eng::Fields<GuidancePanel60>& f) { f.base<PUIBase60>(); }
