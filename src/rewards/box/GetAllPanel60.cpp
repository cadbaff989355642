#include "rewards/box/GetAllPanel60.h"

#include "engine/resources/ComponentRegistry.h"

void GetAllPanel60::describe(eng::Fields<GetAllPanel60>& f) { f.base<PUIBase60>(); }
