#pragma once
// One prize set of the treasure-box screen: a gift-card point slot, a dollar slot and three
// skin-piece slots. A new set offers every slot; preparing it turns unavailable slots to None.

#include <cstdint>

#include "economy/PiecesSkin60.h"
#include "economy/RewardTypes.h"

struct BoxInfo {
    BlockPropType60 blockPropType1 = BlockPropType60::Amazon;
    int32_t amazon = 0;
    BlockPropType60 blockPropType2 = BlockPropType60::Money;
    float money = 0;
    BlockPropType60 blockPropType3 = BlockPropType60::Debris;
    BlockPropType60 blockPropType4 = BlockPropType60::Debris;
    BlockPropType60 blockPropType5 = BlockPropType60::Debris;
    PiecesSkin60::PiecesInfo debrisType3, debrisType4, debrisType5;
};
