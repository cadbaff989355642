#include "board/KeyPath60.h"

#include "board/BlockInfo60.h"
#include "board/StartArea60.h"
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "game/GameManager60.h"

namespace keypath {

KeyMove MoveFor(const op::level::PathState& path, op::level::Dir dir) {
    KeyMove m;
    if (path.cellCount() == 0 || dir == op::level::Dir::None) return m;
    m.start = path.empty();
    const int head = m.start ? path.startCell() : path.end();
    const int next = op::level::neighbour(head, dir, path.row(), path.col());
    if (next < 0 || !path.onBoard(next)) return m;
    const int at = path.positionOf(next);
    // Back onto the block before the head undoes the last step; further back is no key move.
    if (at >= 0 && at != path.size() - 2) return m;
    m.cell = next;
    return m;
}

BlockInfo60* BlockOfCell(const GameManager60& gm, int cell) {
    if (gm.blockOrigin)
        if (auto* b = gm.blockOrigin->GetComponent<BlockInfo60>(); b && b->blockId == cell) return b;
    for (const auto& n : gm.blocks) {
        if (!n) continue;
        if (auto* b = n->GetComponent<BlockInfo60>(); b && b->blockId == cell) return b;
    }
    return nullptr;
}

bool Step(op::level::Dir dir) {
    GameManager60* gm = GameManager60::Instance;
    if (!gm || gm->mode != Mode::Game || !gm->isStart) return false;
    const KeyMove m = MoveFor(gm->pathState, dir);
    StartArea60::touched();
    if (m.start)
        if (BlockInfo60* start = BlockOfCell(*gm, gm->pathState.startCell())) start->FirstBlockClick();
    BlockInfo60* block = m.cell >= 0 ? BlockOfCell(*gm, m.cell) : nullptr;
    if (!block) {
        eng::Log::info("不可点击");
        gm->TriggerShake(true);
        return true;
    }
    block->Play(gm->pathState.enter(m.cell));
    return true;
}

}  // namespace keypath
