#include "board/PathLines60.h"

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

void CreationLine(GameManager60& gm, eng::Vec3 origin, eng::Vec3 destination, BlockInfo60* originObj,
                  BlockInfo60* destinationObj, int dir, bool isReal) {
    eng::Node* piece = nullptr;
    while (!piece && !gm.cycleLine.empty()) {
        piece = gm.cycleLine.front().get();
        gm.cycleLine.erase(gm.cycleLine.begin());
    }
    eng::Node* parent = isReal ? gm.lineParent.get() : gm.tipLineParent.get();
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
    eng::Color color = gm.blockColor;
    color.a = gm.diaphaneity;
    if (!isReal) color = hub::hintColor(gm.blockColor);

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
    (isReal ? gm.selectLine : gm.tipSelectLine).emplace_back(piece);
    if (!isReal)
        gm.tipSelectCells.emplace_back(originObj ? originObj->blockId : -1,
                                       destinationObj ? destinationObj->blockId : -1);
}

void RemoveLine(GameManager60& gm, int removeBlockIndex, int m_dir) {
    const int r = removeBlockIndex;
    if (r < 1 || r > static_cast<int>(gm.selectLine.size())) return;
    eng::Ref<eng::Node> piece = gm.selectLine[static_cast<std::size_t>(r - 1)];
    if (piece && gm.cycleLineParent) piece->setParent(gm.cycleLineParent.get(), false);
    if (m_dir >= 1 && m_dir <= 4 && r - 1 < static_cast<int>(gm.selectBlock.size())) {
        BlockInfo60* b = gm.selectBlock[static_cast<std::size_t>(r - 1)].get();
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
    if (piece) gm.cycleLine.push_back(piece);
    gm.selectLine.erase(gm.selectLine.begin() + (r - 1));
}

void DerminusRotate(GameManager60& gm, BlockInfo60* obj, eng::Vec3 origin, eng::Vec3 destination) {
    if (gm.m_gift) gm.m_gift->setActive(false);
    gm.isStart = false;
    gm.tipType = TipType::None;
    if (eng::Node* face = obj ? obj->Face() : nullptr) {
        eng::Vec2 d{destination.x - origin.x, destination.y - origin.y};
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        const float nx = len > 0 ? d.x / len : 0, ny = len > 0 ? d.y / len : 0;
        eng::Ref<eng::Node> f(face);
        eng::Ref<GameManager60> self(&gm);
        // Reduced motion: a quick turn without the elastic overshoot.
        const bool calm = a11y::ReducedMotion();
        eng::tween::localRotateZ(face, 360.f * (nx + ny), calm ? 0.3f : 1.f, eng::RotateMode::FastBeyond360)
            .setEase(calm ? eng::Ease::OutQuad : eng::Ease::OutElastic)
            .onComplete([f, self] {
                if (f) f->setLocalRotationZ(0);
                if (self) self->ShowLevelPlan();
            });
    }
    gm.emojiType = EmojiType::Happy;
    screens::OpenLevelEndStep(levelend::Step::Emoji);
    Wallet::LevelSolved();
    if (gm.levelIndex == 1) BuryPoint60::Instance().Introduction_End(1, "FirstLevel");
}
