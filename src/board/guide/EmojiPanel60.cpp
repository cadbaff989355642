#include "board/guide/EmojiPanel60.h"

#include "engine/resources/ComponentRegistry.h"

void EmojiPanel60::describe(eng::Fields<EmojiPanel60>& f) { f.base<PUIBase60>(); }
