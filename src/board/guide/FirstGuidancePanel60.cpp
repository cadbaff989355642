#include "board/guide/FirstGuidancePanel60.h"

#include "engine/resources/ComponentRegistry.h"

void FirstGuidancePanel60::describe(eng::Fields<FirstGuidancePanel60>& f) { f.base<PUIBase60>(); }
