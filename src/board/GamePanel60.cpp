#include "board/GamePanel60.h"

#include "board/BlockInfo60.h"
#include "board/Hub.h"
#include "board/PathLines60.h"
#include "economy/RewardTypes.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "game/AdaptiveScreen60.h"
#include "game/AudioManager60.h"
#include "game/GameManager60.h"
#include "game/GameServices.h"
#include "game/level/PathState.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"

void GamePanel60::describe(eng::Fields<GamePanel60>& f) {
    f.base<PUIBase60>();
    f.field("blockParent", &GamePanel60::blockParent).required();
    f.field("moveParent", &GamePanel60::moveParent).required();
    f.field("tipLineParent", &GamePanel60::tipLineParent).required();
    f.field("lineParent", &GamePanel60::lineParent).required();
    f.field("pathBlock", &GamePanel60::pathBlock).required();
    f.field("originBlock", &GamePanel60::originBlock).required();
    f.field("interval", &GamePanel60::interval);
    f.field("point_offest", &GamePanel60::point_offest);
    f.field("z_Offest", &GamePanel60::z_Offest);
    f.field("appearIndex", &GamePanel60::appearIndex);
    f.field("appearIndex2", &GamePanel60::appearIndex2);
    f.field("bg", &GamePanel60::bg);
    f.field("bgTex", &GamePanel60::bgTex);
    f.field("gift", &GamePanel60::gift);
}

void GamePanel60::OnEnter() {
    PUIBase60::OnEnter();
    AdaptiveNotchScreen();
    AddMonitor();
}

void GamePanel60::AdaptiveNotchScreen() {
    if (auto* a = AdaptiveScreen60::Instance) {
        a->adaptiveTras.clear();
        a->AdaptiveBangScreen();
    }
}

void GamePanel60::AddMonitor() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    eng::Ref<GamePanel60> self(this);
    gm->StarAct.add(this, [self] {
        if (self) self->SetBlocks();
    });
    gm->StarAct.add(this, [self] {
        if (self) self->StarMovePanel();
    });
    gm->tipCutBackAct.set(this, [self](const op::level::PathStep& step) {
        if (self) self->TipCutBack(step);
    });
    gm->tipStepAct.set(this, [self](int k) {
        if (self) self->TipStep(k);
    });
    gm->lineParent = lineParent;
    gm->tipLineParent = tipLineParent;
    gm->moveParent = moveParent;
    gm->blockParent = blockParent;
    if (gift) gm->gift = gift;
}

void GamePanel60::Close() {
    RemoveMonitor();
    if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::GamePanel60);
}

// Reads the saved value with the current field as the default and stores the result in the field.
// The setter writes only the saved value, so the field catches up at the next read.
int GamePanel60::AppearIndex() {
    return appearIndex = op::Get(op::keys::AppearIndex, appearIndex);
}
void GamePanel60::AppearIndex(int value) {
    op::Set(op::keys::AppearIndex, value);
}
int GamePanel60::AppearIndex2() {
    return appearIndex2 = op::Get(op::keys::AppearIndex2, appearIndex2);
}
void GamePanel60::AppearIndex2(int value) {
    op::Set(op::keys::AppearIndex2, value);
}

// Ids run along x first. With 6 per row, no offsets and the default spacing, id 8 is x 2, y 1 and
// lands at -50, -150. Without a manager or a valid row count, 6 and zero offsets are used.
eng::Vec3 GamePanel60::CellPosition(int id) const {
    const GameManager60* gm = GameManager60::Instance;
    const int r = gm && gm->dataMsg.row > 0 ? gm->dataMsg.row : 6;
    const float xOff = gm ? gm->dataMsg.xOffset : 0, yOff = gm ? gm->dataMsg.yOffset : 0;
    const int x = id % r, y = id / r;
    return {(xOff + static_cast<float>(x)) * interval + point_offest,
            (yOff + static_cast<float>(y)) * interval + point_offest, z_Offest};
}

void GamePanel60::placeBlock(BlockInfo60* b, int id) {
    if (!b) return;
    b->node()->setName(std::to_string(id));
    b->blockId = id;
    b->node()->setLocalPosition(CellPosition(id));
}

// Expects a manager and a blockParent, which SetBlocks has checked. Returns null when the pool is
// used up and no new block can be made.
BlockInfo60* GamePanel60::takeBlock(bool resetStartMarker) {
    GameManager60* gm = GameManager60::Instance;
    while (!gm->cycleBlocks.empty()) {
        eng::Ref<eng::Node> n = gm->cycleBlocks.front();
        // Taken out before it is examined, so an entry without a usable block leaves the pool and
        // the loop moves on.
        gm->cycleBlocks.erase(gm->cycleBlocks.begin());
        BlockInfo60* b = n ? n->GetComponent<BlockInfo60>() : nullptr;
        if (!b) continue;
        b->isSelect = false;
        if (b->point) b->point->setActive(false);
        // Unvisited on the new board: it shows its face again (hidden while it was on a path).
        if (b->objImg) b->objImg->setActive(true);
        if (resetStartMarker)
            if (eng::Node* m = b->StartMarker()) m->setActive(false);
        if (b->blockTip) b->blockTip->setActive(false);
        n->setParent(blockParent.get(), false);
        // Puts the block after those placed before it, since TipStep looks blocks up by child
        // index.
        n->setAsLastSibling();
        return b;
    }
    if (!pathBlock) return nullptr;
    eng::Node* n = pathBlock->instantiate(blockParent.get());
    return n ? n->GetComponent<BlockInfo60>() : nullptr;
}

// Places the start block, then the destination, then the rest of blockIndex from its front. For a
// destIndex of 9 and a blockIndex of 8, 7, 1 the children are cells 1, 9, 8, 7, which is the order
// TipStep expects.
void GamePanel60::SetBlocks() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm || !blockParent) return;
    const LevelDataMsg& msg = gm->dataMsg;
    const int n = static_cast<int>(msg.blockIndex.size());
    if (n < 1) {
        eng::Log::error("关卡没有方块，无法摆放棋盘");
        return;
    }
    gm->row = msg.row;
    gm->col = msg.col;
    gm->ResetPath();

    // Made once and kept in blockOrigin for later levels, ahead of the other blocks so that it
    // comes first under blockParent.
    if (!gm->blockOrigin && originBlock) gm->blockOrigin = originBlock->instantiate(blockParent.get());
    BlockInfo60* origin = gm->blockOrigin ? gm->blockOrigin->GetComponent<BlockInfo60>() : nullptr;

    if (BlockInfo60* dest = takeBlock(true)) {
        gm->blocks.emplace_back(dest->node());
        placeBlock(dest, msg.destIndex);
    }

    // The key service is asked in either mode so that its announcement always happens.
    const bool key = GameServices::get().generateKey(gm->levelIndex, op::Get(op::keys::MoneyCount));
    // -1 matches no index in the loop below, so no block there gets the key.
    const int e = key && gm->cashOutMode == CashOutMode::钥匙 ? eng::Random::range(0, n - 1) : -1;
    // Stops before the last entry, which is the start cell and belongs to the origin block.
    for (int i = 0; i <= n - 2; ++i) {
        BlockInfo60* b = takeBlock(false);
        if (!b) break;
        gm->blocks.emplace_back(b->node());
        placeBlock(b, msg.blockIndex[static_cast<std::size_t>(i)]);
        // Written for both outcomes, because a pooled block may still carry the key from an
        // earlier board.
        b->isKey = i == e;
        if (b->KeyObj) b->KeyObj->setActive(i == e);
    }

    if (!origin) return;
    if (eng::Node* base = origin->StartBase()) {
        eng::Color c = gm->blockColor;
        c.a = 1;
        for (auto* img : base->GetComponentsInChildren<eng::Image>(true)) img->color = c;
        base->setActive(true);
    }
    if (eng::Node* m = origin->StartMarker()) m->setActive(false);
    origin->isSelect = false;
    // The last entry of blockIndex is the start of the path. The block needs its new id before
    // FirstBlockClick is called on it.
    placeBlock(origin, msg.blockIndex.back());
    if (origin->blockTip) origin->blockTip->setActive(false);
    origin->FirstBlockClick();
    hub::setAllFree(origin->point.get());
    hub::setAllFree(origin->blockTip.get());
}

// Input opens when the slide is over, not when it begins, so the player cannot draw on a moving
// board.
void GamePanel60::StarMovePanel() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    PlaySound("start");
    eng::Ref<GamePanel60> self(this);
    // Runs after the tween, by which time the panel or the manager may be gone, so both are looked
    // up and tested again.
    auto opened = [self] {
        GameManager60* g = GameManager60::Instance;
        if (!self || !g) return;
        if (GameServices::get().gameCurrencyOn()) {
            const int level = g->levelIndex;
            if (self->AppearIndex() == level && op::Get(op::keys::MoneyCount) < 9800.f &&
                op::Get(op::keys::CashOutTimer) == 0) {
                // Sets the next appearance six levels on: shown at level 2, it is next due at
                // level 8.
                self->AppearIndex(self->AppearIndex() + 6);
                self->showGift();
            } else if ((level == 3 || level == 4) && op::Get(op::keys::GiftShowTimer) <= 0) {
                self->showGift();
            }
        }
        g->isStart = true;
        g->btnClick = true;
        g->firstSlider = true;
        if (g->levelIndex == 1 && op::Get(op::keys::FirstGreenGift) == 1 && PUIManager60::Instance)
            PUIManager60::Instance->OpenUI(PUITYPE60::GuidancePanel60);
    };
    // With nothing to slide, the level still has to open, so the callback runs at once.
    if (!moveParent) {
        opened();
        return;
    }
    eng::tween::localMoveX(moveParent.get(), 0.f, 0.3f)
        .setEase(eng::Ease::OutBack)
        .onComplete(std::move(opened));
}

// The icon is created on first use and merely shown again afterwards. It goes beside titleBill,
// under the same parent.
void GamePanel60::showGift() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    if (m_gift) {
        m_gift->setActive(true);
        return;
    }
    if (!gm->gift) return;
    eng::Node* parent = gm->titleBill ? gm->titleBill->parent() : nullptr;
    m_gift = eng::InstantiateBound(*gm->gift, parent);
    gm->m_gift = m_gift;
    if (m_gift) m_gift->setActive(true);  // the template itself stays hidden
}

void GamePanel60::TipCutBack(const op::level::PathStep& step) {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    auto& path = gm->selectBlock;
    const eng::Color faint = hub::hintColor(gm->blockColor);
    for (std::size_t k = 0; k < step.removed.size() && path.size() > 1; ++k) {
        const int p = static_cast<int>(path.size()) - 1;
        BlockInfo60* b = path.back().get();
        if (b) {
            // A hub already joined by an earlier hint keeps its joins.
            if (b->blockTip && !b->blockTip->activeSelf()) {
                hub::setAllFree(b->blockTip.get());
                hub::tint(b->blockTip.get(), faint);
                b->blockTip->setActive(true);
            }
            b->isSelect = false;
            b->ZoomAni();
        }
        RemoveLine(*gm, p, b ? b->m_dir : 0);
        if (b && b->point) b->point->setActive(false);
        if (b && b->objImg) b->objImg->setActive(true);
        path.pop_back();
    }
    if (!path.empty() && path.front()) hub::setAllFree(path.front()->point.get());
}

void GamePanel60::TipStep(int k) {
    GameManager60* gm = GameManager60::Instance;
    eng::Node* parent = blockParent.get();
    const int n = gm ? static_cast<int>(gm->dataMsg.blockIndex.size()) : 0;
    if (!parent || k < 1 || k > n) return;
    auto blockAt = [parent](int i) -> BlockInfo60* {
        eng::Node* c = parent->child(i);
        return c ? c->GetComponent<BlockInfo60>() : nullptr;
    };
    BlockInfo60* a = blockAt(k);
    BlockInfo60* b = blockAt(k == n ? 0 : k + 1);
    if (!a || !b) return;
    if (a->blockTip) a->blockTip->setActive(true);
    const eng::Vec3 pa = a->node()->localPosition(), pb = b->node()->localPosition();
    const float dx = pa.x - pb.x, dy = pa.y - pb.y;
    int dir = 0;
    if (dy > 0)
        dir = 1;
    else if (dy < 0)
        dir = 2;
    else if (dx < 0)
        dir = 3;
    else if (dx > 0)
        dir = 4;
    CreationLine(*gm, pb, pa, a, b, dir, false);
}
