#pragma once
// The real game screen and block templates on a game manager, with levels given directly.

#include <string>
#include <vector>

#include "board/BlockInfo60.h"
#include "board/GamePanel60.h"
#include "board/Hub.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "game/GameFixture.h"

class BoardFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        gm = startGame(1);
        gm->cycleBlocksParent = gm->node()->addChild("CycleBlocks");
        gm->cycleLineParent = gm->node()->addChild("CycleLines");
        gm->cycleBlocksParent->setActive(false);
        gm->cycleLineParent->setActive(false);
        panel = openPanel<GamePanel60>("GamePanel60");
        ASSERT_TRUE(panel);
    }

    // Builds and slides in a level (start cell = last entry of blockIndex).
    void play(std::vector<int> blockIndex, int destIndex, float xOffset = 0, float yOffset = 0) {
        LevelDataMsg msg;
        msg.blockIndex = std::move(blockIndex);
        msg.destIndex = destIndex;
        msg.xOffset = xOffset;
        msg.yOffset = yOffset;
        gm->dataMsg = msg;
        if (!gm->blocks.empty() || gm->blockOrigin) {
            gm->selectBlock.clear();
            for (auto& b : gm->blocks) {
                b->setParent(gm->cycleBlocksParent.get(), false);
                gm->cycleBlocks.push_back(b);
            }
            gm->blocks.clear();
            for (auto* list : {&gm->selectLine, &gm->tipSelectLine}) {
                for (auto& l : *list) {
                    l->setParent(gm->cycleLineParent.get(), false);
                    gm->cycleLine.push_back(l);
                }
                list->clear();
            }
            gm->tipSelectCells.clear();
        }
        gm->RebuildBoard();
        engine->runFrames(30);  // slide-in done
    }

    // Only blocks on the board are searched, not pooled ones that may still carry an old id. The
    // result is null for other ids, so enter and corners must be given a cell of the current
    // level.
    BlockInfo60* block(int id) const {
        for (std::size_t i = 0; i < panel->blockParent->childCount(); ++i) {
            auto* b = panel->blockParent->child(i)->GetComponent<BlockInfo60>();
            if (b && b->blockId == id) return b;
        }
        return nullptr;
    }
    void enter(int id) {
        eng::PointerEventData e;
        block(id)->OnPointerEnter(e);
    }
    // Cells in the order they were entered, the start first.
    std::vector<int> path() const {
        std::vector<int> out;
        for (auto& b : gm->selectBlock) out.push_back(b->blockId);
        return out;
    }
    // "1" for a joined corner, "0" for a free one, corners 0..3.
    std::string corners(int id) const {
        // Corner 0 is the leftmost character, so "1010" means that corners 0 and 2 are joined.
        std::string s;
        for (int c = 0; c < 4; ++c) s += hub::cornerJoined(block(id)->point.get(), c) ? '1' : '0';
        return s;
    }
    // Counts board and pool together, so the number rises only when a block is really created.
    int blockCount() const {
        return static_cast<int>(panel->blockParent->childCount() + gm->cycleBlocksParent->childCount());
    }

    GameManager60* gm = nullptr;
    GamePanel60* panel = nullptr;
};
