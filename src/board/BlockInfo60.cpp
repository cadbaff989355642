#include "board/BlockInfo60.h"

#include <algorithm>

#include "board/Hub.h"
#include "common/events/CommonEvent60.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/AudioManager60.h"
#include "game/GameManager60.h"
#include "sdk/track/BuryPoint60.h"

void BlockInfo60::describe(eng::Fields<BlockInfo60>& f) {
    f.field("blockTip", &BlockInfo60::blockTip);
    f.field("blockType", &BlockInfo60::blockType);
    f.field("objImg", &BlockInfo60::objImg);
    f.field("blockId", &BlockInfo60::blockId);
    f.field("point", &BlockInfo60::point);
    f.field("isKey", &BlockInfo60::isKey);
    f.field("KeyObj", &BlockInfo60::KeyObj);
}

void DestinationBlock60::describe(eng::Fields<DestinationBlock60>& f) {
    f.base<BlockInfo60>();
    f.field("destinationType", &DestinationBlock60::destinationType);
}

namespace {
void show(const eng::Ref<eng::Node>& n, bool on) {
    if (n) n->setActive(on);
}
}  // namespace

void BlockInfo60::OnPointerEnter(eng::PointerEventData&) {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    const bool game = gm->mode == Mode::Game;
    if (game ? !gm->isStart : !eng::Keyboard::GetKey(eng::KeyCode::LeftAlt)) return;

    if (isSelect) {
        ReturnBlock();
        return;
    }
    if (blockType == BlockType::Origin) {
        if (gm->selectBlock.empty()) FirstBlockClick();
        return;
    }
    if (!IsSelectCurBlock()) {
        if (game) {
            eng::Log::info("不可点击");
            gm->TriggerShake(true);
        }
        return;
    }
    BlockInfo60* last = gm->selectBlock.back().get();
    isSelect = true;
    gm->selectBlock.emplace_back(this);
    show(point, true);
    show(objImg, false);
    blockIndex = static_cast<int>(gm->selectBlock.size()) - 1;
    ZoomAni();
    gm->CreationLine(node()->localPosition(), last->node()->localPosition(), this, last, m_dir, true);
    gm->TriggerShake(true);
    if (m_isSlide) {
        PlaySound("Slide");
        if (gm->firstSlider) {
            BuryPoint60::Instance().connection_cube();
            gm->firstSlider = false;
        }
    } else {
        PlaySound("hit");
    }
    m_isSlide = true;

    eng::Ref<BlockInfo60> self(this);
    if (game && static_cast<int>(gm->selectBlock.size()) == static_cast<int>(gm->dataMsg.blockIndex.size()) + 1) {
        gm->DerminusRotate(this, node()->localPosition(), last->node()->localPosition());
        gm->TriggerShake(true);
        PlaySound("win");
    }
    if (self && isKey) {
        isKey = false;
        show(KeyObj, false);
        CommonEvent60::Events().Dispatch(CommonEventField60::AddKey, std::any(node()->position()));
    }
}

void BlockInfo60::OnPointerDown(eng::PointerEventData&) { m_isSlide = false; }

bool BlockInfo60::IsSelectCurBlock() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm || gm->selectBlock.empty() || !gm->selectBlock.back()) return false;
    const int r = gm->row, c = gm->col;
    if (r <= 0 || c <= 0) return false;
    const int id = gm->selectBlock.back()->blockId;
    const int x = id % c, y = id / r;
    if (y + 1 <= r - 1 && blockId == (y + 1) * r + x) return m_dir = 1, true;
    if (y - 1 >= 0 && blockId == (y - 1) * r + x) return m_dir = 2, true;
    if (x + 1 <= c - 1 && blockId == y * r + x + 1) return m_dir = 4, true;
    if (x - 1 >= 0 && blockId == y * r + x - 1) return m_dir = 3, true;
    return false;
}

void BlockInfo60::FirstBlockClick() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    isSelect = true;
    gm->selectBlock.emplace_back(this);
    if (eng::Node* base = StartBase()) base->setActive(false);
    show(point, true);
    eng::Color c = gm->blockColor;
    c.a = gm->diaphaneity;
    hub::tint(point.get(), c);
    show(objImg, false);
    blockIndex = 0;
    if (eng::Node* marker = StartMarker()) marker->setActive(true);
    ZoomAni();
    gm->TriggerShake(true);
    PlaySound("hit");
}

void BlockInfo60::ReturnBlock() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    eng::Log::info("RRRR");
    auto& path = gm->selectBlock;
    while (static_cast<int>(path.size()) > blockIndex + 1) {
        const std::size_t at = static_cast<std::size_t>(blockIndex + 1);
        BlockInfo60* r = path[at].get();
        if (r) {
            show(r->point, false);
            r->isSelect = false;
            r->ZoomAni();
        }
        gm->RemoveLine(blockIndex + 1, m_dir);
        path.erase(path.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (blockIndex == 0) hub::setAllFree(point.get());
    gm->TriggerShake(true);
    PlaySound("return");
}

void BlockInfo60::ReturnAllBlock() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    auto& path = gm->selectBlock;
    for (int pos = static_cast<int>(path.size()) - 1; pos >= 0; --pos) {
        BlockInfo60* b = path[static_cast<std::size_t>(pos)].get();
        if (b) {
            show(b->point, false);
            b->isSelect = false;
            b->ZoomAni();
        }
        if (pos > 0) {
            gm->RemoveLine(pos, m_dir);
        } else if (b) {
            if (eng::Node* marker = b->StartMarker()) marker->setActive(false);
        }
        path.erase(path.begin() + pos);
    }
    gm->TriggerShake(true);
    PlaySound("return");
}

void BlockInfo60::ZoomAni() {
    eng::Node* face = Face();
    if (!face) return;
    eng::Ref<eng::Node> f(face);
    eng::tween::scale(face, 88.f * 1.1f, 0.1f).setEase(eng::Ease::OutQuad).onComplete([f] {
        if (f) eng::tween::scale(f.get(), 88.f, 0.05f).setEase(eng::Ease::InQuad);
    });
}
