#include "board/guide/GuideMask.h"

#include "engine/resources/ComponentRegistry.h"

void GuideMask::describe(eng::Fields<GuideMask>& f) { f.base<eng::MeshGraphic>(); }
