#pragma once
// One block of the board. Pointer entries ask the game manager's path rules what entering this
// block does (grow, cut back, refuse) and play the answer: hubs, line pieces, sounds, vibration,
// tracking, the key and the completion spin. The block keeps selectBlock in step with the rules.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/input/PointerEvent.h"

namespace eng {
template <class T>
class Fields;
class Image;
}  // namespace eng
namespace op::level {
struct PathStep;
}  // namespace op::level

enum class BlockType { Normal = 0, Origin = 1 };

class BlockInfo60 : public eng::Component, public eng::IPointerEnterHandler, public eng::IPointerDownHandler {
public:
    static void describe(eng::Fields<BlockInfo60>& f);

    eng::Ref<eng::Node> blockTip;  // hint hub
    BlockType blockType = BlockType::Normal;
    eng::Ref<eng::Node> objImg;  // decoration of an unvisited block
    int blockId = 0;
    int blockIndex = 0;
    bool isSelect = false;
    eng::Ref<eng::Node> point;  // path hub
    bool isKey = false;
    eng::Ref<eng::Node> KeyObj;
    bool m_isSlide = true;
    int m_dir = 0;

    // Filled by the level editor while it is open: on its empty grid the first block drawn over
    // becomes the start of the path (the game's blocks know nothing else of the editor).
    static std::function<void(int cell)> editorPathStart;

    void OnPointerEnter(eng::PointerEventData& e) override;
    void OnPointerDown(eng::PointerEventData& e) override;

    // Adjacent to the end of the path (sets m_dir); false on an empty path.
    bool IsSelectCurBlock();
    void FirstBlockClick();
    void ReturnBlock();
    void ReturnAllBlock();
    void ZoomAni();
    // Shows one step of the path rules on this block (the block the step is about).
    void Play(const op::level::PathStep& step);

    // Child 0: the face; child 2: the start marker; child 3: the start block's coloured base.
    eng::Node* Face() const { return node() ? node()->child(0) : nullptr; }
    eng::Node* StartMarker() const { return node() ? node()->child(2) : nullptr; }
    eng::Node* StartBase() const { return node() ? node()->child(3) : nullptr; }

    std::string typeName() const override { return "BlockInfo60"; }

private:
    void PlayStart();
    void PlayExtend(const op::level::PathStep& step);
    void PlayCutBack(const op::level::PathStep& step);
    void PlayClear(const op::level::PathStep& step);
};

// A block with a block type of its own; the board treats it like any other block.
class DestinationBlock60 : public BlockInfo60 {
public:
    static void describe(eng::Fields<DestinationBlock60>& f);
    BlockType destinationType = BlockType::Normal;
    std::string typeName() const override { return "DestinationBlock60"; }
};
