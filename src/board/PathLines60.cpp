// The board's half of the game manager: the line pieces that join two blocks, unjoining, and
// the completion step. They work on the manager's shared lists but need the blocks' insides,
// so they are defined here, with the board, and the manager holds blocks only by name.
#include <cmath>

#include "board/BlockInfo60.h"
#include "board/Hub.h"
#include "economy/Wallet.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/GameManager60.h"
#include "game/LevelEndFlow.h"
#include "sdk/BuryPoint60.h"
#include "state/PrefKey.h"
#include "ui/Accessibility60.h"

void GameManager60::CreationLine(eng::Vec3 origin, eng::Vec3 destination, BlockInfo60* originObj,
                                 BlockInfo60* destinationObj, int dir, bool isReal) {
    eng::Node* piece = nullptr;
    while (!piece && !cycleLine.empty()) {
        piece = cycleLine.front().get();
        cycleLine.erase(cycleLine.begin());
    }
    eng::Node* parent = isReal ? lineParent.get() : tipLineParent.get();
    if (piece) {
        piece->setParent(parent, false);
    } else {
        auto t = eng::Resources::load<eng::Template>("BlockPrefab/Line");
        if (!t) return;
        piece = t->instantiate(parent);
        if (!piece) return;
    }
    piece->setActive(true);
    piece->setAsLastSibling();
    eng::Color color = blockColor;
    color.a = diaphaneity;
    if (!isReal) color = hub::hintColor(blockColor);

    piece->setLocalPosition(origin);
    piece->setLocalScale({1, 1, 1});
    eng::Vec2 d{destination.x - origin.x, destination.y - origin.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const float nx = len > 0 ? d.x / len : 0, ny = len > 0 ? d.y / len : 0;
    piece->setLocalRotationZ(nx * 90.f + ny * (ny * 90.f + 90.f));
    if (eng::Node* look = piece->child(0))
        for (auto* img : look->GetComponentsInChildren<eng::Image>(true)) img->color = hub::solid(color);

    eng::Node* hn = originObj ? (isReal ? originObj->point : originObj->blockTip).get() : nullptr;
    eng::Node* hp =
        destinationObj ? (isReal ? destinationObj->point : destinationObj->blockTip).get() : nullptr;
    for (eng::Node* h : {hn, hp}) {
        if (!h) continue;
        h->setActive(true);
        hub::tint(h, color);
    }
    hub::setAllFree(hn);
    if (dir >= 1 && dir <= 4) {
        hub::setSide(hn, hub::sideFacingPrevious(dir), true);
        hub::setSide(hp, hub::sideFacingNext(dir), true);
    }
    (isReal ? selectLine : tipSelectLine).emplace_back(piece);
    if (!isReal)
        tipSelectCells.emplace_back(originObj ? originObj->blockId : -1,
                                    destinationObj ? destinationObj->blockId : -1);
}

void GameManager60::RemoveLine(int removeBlockIndex, int m_dir) {
    const int r = removeBlockIndex;
    if (r < 1 || r > static_cast<int>(selectLine.size())) return;
    eng::Ref<eng::Node> piece = selectLine[static_cast<std::size_t>(r - 1)];
    if (piece && cycleLineParent) piece->setParent(cycleLineParent.get(), false);
    if (m_dir >= 1 && m_dir <= 4 && r - 1 < static_cast<int>(selectBlock.size())) {
        BlockInfo60* b = selectBlock[static_cast<std::size_t>(r - 1)].get();
        eng::Node* h = b ? b->point.get() : nullptr;
        const int kept = hub::sideFacingPrevious(m_dir);
        // Free every corner off the kept side; on the start block the kept side stays as it is.
        const auto keep = hub::cornersOf(kept);
        for (int c = 0; c < 4; ++c) {
            const bool onKept = c == keep[0] || c == keep[1];
            if (!onKept)
                hub::setCorner(h, c, false);
            else if (r != 1)
                hub::setCorner(h, c, true);
        }
    }
    if (piece) cycleLine.push_back(piece);
    selectLine.erase(selectLine.begin() + (r - 1));
}

void GameManager60::DerminusRotate(BlockInfo60* obj, eng::Vec3 origin, eng::Vec3 destination) {
    if (m_gift) m_gift->setActive(false);
    isStart = false;
    tipType = TipType::None;
    if (eng::Node* face = obj ? obj->Face() : nullptr) {
        eng::Vec2 d{destination.x - origin.x, destination.y - origin.y};
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        const float nx = len > 0 ? d.x / len : 0, ny = len > 0 ? d.y / len : 0;
        eng::Ref<eng::Node> f(face);
        eng::Ref<GameManager60> self(this);
        // Reduced motion: a quick turn without the elastic overshoot.
        const bool calm = a11y::ReducedMotion();
        eng::tween::localRotateZ(face, 360.f * (nx + ny), calm ? 0.3f : 1.f, eng::RotateMode::FastBeyond360)
            .setEase(calm ? eng::Ease::OutQuad : eng::Ease::OutElastic)
            .onComplete([f, self] {
                if (f) f->setLocalRotationZ(0);
                if (self) self->titlePlan();
            });
    }
    emojiType = EmojiType::Happy;
    screens::OpenLevelEndStep(levelend::Step::Emoji);
    Wallet::LevelSolved();
    if (levelIndex == 1) BuryPoint60::Instance().Introduction_End(1, "FirstLevel");
}
