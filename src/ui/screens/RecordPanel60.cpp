/*
 * Forwards its description to PUIBase60 and adds no fields itself.
 */
#include "ui/screens/RecordPanel60.h"

#include "engine/resources/ComponentRegistry.h"

void RecordPanel60::describe(eng::Fields<RecordPanel60>& f) { f.base<PUIBase60>(); }
