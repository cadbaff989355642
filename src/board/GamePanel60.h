#pragma once
// The game screen: builds the board of each level from the pools, slides it in and opens
// input. Its handlers run through GameManager60::StarAct for every level.

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/resources/Template.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class Image;
}  // namespace eng

class BlockInfo60;
namespace op::level {
struct PathStep;
}  // namespace op::level

class GamePanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<GamePanel60>& f);

    eng::Ref<eng::Node> blockParent, moveParent, tipLineParent, lineParent;
    std::shared_ptr<eng::Template> pathBlock, originBlock;
    float interval = 100;
    float point_offest = -250;
    float z_Offest = -100;
    int appearIndex = 2;
    int appearIndex2 = 5;
    eng::Ref<eng::Node> m_gift;
    eng::Ref<eng::Node> gift;  // the gift icon template kept hidden in this screen's template
    eng::Ref<eng::Node> bg, bgTex;

    void OnEnter() override;
    void AddMonitor() override;
    void RemoveMonitor() override {}
    void Close();

    void AdaptiveNotchScreen();
    void SetBlocks();
    void StarMovePanel();
    // The board's half of a hint: unjoins the blocks the path cut back to its start block took
    // off (their hint hubs stay shown), and draws solution step k as a faint piece.
    void TipCutBack(const op::level::PathStep& step);
    void TipStep(int k);

    int AppearIndex();
    void AppearIndex(int value);
    int AppearIndex2();
    void AppearIndex2(int value);

    // Local position of the block of cell `id` on the board.
    eng::Vec3 CellPosition(int id) const;

    std::string typeName() const override { return "GamePanel60"; }

private:
    // A block from the front of the pool (reset) or a new one from the template.
    BlockInfo60* takeBlock(bool resetStartMarker);
    void placeBlock(BlockInfo60* b, int id);
    void showGift();
};
