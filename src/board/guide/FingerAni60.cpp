#include "board/guide/FingerAni60.h"

#include "engine/resources/ComponentRegistry.h"

void FingerAni60::describe(eng::Fields<FingerAni60>& f) { (void)f; }
