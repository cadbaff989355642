#include "board/BlockInfo60.h"

#include <algorithm>

#include "board/EditManager60.h"
#include "board/Hub.h"
#include "common/events/CommonEvent60.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/AudioManager60.h"
#include "game/GameManager60.h"
#include "game/level/PathState.h"
#include "sdk/BuryPoint60.h"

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
    // A game takes input only once isStart is set; the editor only while left Alt is held, so the
    // pointer can cross its grid without drawing.
    if (game ? !gm->isStart : !eng::Keyboard::GetKey(eng::KeyCode::LeftAlt)) return;
    // On the editor's empty grid the first block drawn over becomes the start.
    if (!game && gm->pathState.empty())
        if (EditManager60* editor = EditManager60::Instance) editor->StartPathAt(blockId);

    const op::level::PathStep step = gm->pathState.enter(blockId);
    if (step.event == op::level::PathEvent::Refused) {
        // The editor draws freely over its grid: a wrong cell there is no mistake to signal.
        if (game) {
            eng::Log::info("不可点击");
            gm->TriggerShake(true);
        }
        return;
    }
    Play(step);
}

void BlockInfo60::OnPointerDown(eng::PointerEventData&) {
    // Marks this block as pressed: its next extension sounds as a hit instead of a slide, then
    // sets the flag back.
    m_isSlide = false;
}

bool BlockInfo60::IsSelectCurBlock() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return false;
    const op::level::Dir d = gm->pathState.directionFromEnd(blockId);
    if (d == op::level::Dir::None) return false;
    m_dir = static_cast<int>(d);
    return true;
}

void BlockInfo60::FirstBlockClick() {
    // start() gets no cell id, so this must be called on the block where the path begins; the hub
    // and marker are shown on whichever block it is called on.
    if (GameManager60* gm = GameManager60::Instance) Play(gm->pathState.start());
}

void BlockInfo60::ReturnBlock() {
    if (GameManager60* gm = GameManager60::Instance) Play(gm->pathState.cutBack(blockId));
}

void BlockInfo60::ReturnAllBlock() {
    if (GameManager60* gm = GameManager60::Instance) Play(gm->pathState.resetAll());
}

// The helpers use GameManager60::Instance without testing it, so the caller must have done so, as
// the callers in this file do.
void BlockInfo60::Play(const op::level::PathStep& step) {
    using op::level::PathEvent;
    switch (step.event) {
        case PathEvent::Started:
            return PlayStart();
        case PathEvent::Extended:
            return PlayExtend(step);
        case PathEvent::CutBack:
            return PlayCutBack(step);
        case PathEvent::Cleared:
            return PlayClear(step);
        case PathEvent::Refused:
        case PathEvent::Ignored:
            return;
    }
}

void BlockInfo60::PlayStart() {
    GameManager60* gm = GameManager60::Instance;
    isSelect = true;
    gm->selectBlock.emplace_back(this);
    if (eng::Node* base = StartBase()) base->setActive(false);
    show(point, true);
    // A copy, so that the manager's blockColor keeps its own alpha.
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

void BlockInfo60::PlayExtend(const op::level::PathStep& step) {
    GameManager60* gm = GameManager60::Instance;
    const bool game = gm->mode == Mode::Game;
    // Read before this block is appended; afterwards back() would be this block, and the line
    // would start and end in the same place.
    BlockInfo60* last = gm->selectBlock.empty() ? nullptr : gm->selectBlock.back().get();
    m_dir = static_cast<int>(step.dir);
    isSelect = true;
    gm->selectBlock.emplace_back(this);
    show(point, true);
    show(objImg, false);
    blockIndex = step.position;
    ZoomAni();
    const eng::Vec3 from = last ? last->node()->localPosition() : node()->localPosition();
    gm->CreationLine(node()->localPosition(), from, this, last, m_dir, true);
    gm->TriggerShake(true);
    // True unless the block was pressed since it last extended the path. The tracking call goes
    // out for the first slide only, while firstSlider is still set.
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

    // Watches this block across the completion calls: if one of them leads to its removal, the key
    // step is skipped instead of reading a dead object.
    eng::Ref<BlockInfo60> self(this);
    // The editor has no loaded level to complete.
    if (game && step.completed) {
        gm->DerminusRotate(this, node()->localPosition(), from);
        gm->TriggerShake(true);
        PlaySound("win");
    }
    if (self && isKey) {
        // Cleared before the event goes out, and not restored by a cut-back, so entering the block
        // again does not hand out a second key.
        isKey = false;
        show(KeyObj, false);
        CommonEvent60::Events().Dispatch(CommonEventField60::AddKey, std::any(node()->position()));
    }
}

void BlockInfo60::PlayCutBack(const op::level::PathStep& step) {
    GameManager60* gm = GameManager60::Instance;
    eng::Log::info("RRRR");
    auto& path = gm->selectBlock;
    // The block right after this one goes each time, so its line and this block's hub unjoin
    // in path order; this block keeps the join toward its own predecessor (m_dir).
    const std::size_t at = static_cast<std::size_t>(step.position) + 1;
    for (std::size_t k = 0; k < step.removed.size() && at < path.size(); ++k) {
        if (BlockInfo60* r = path[at].get()) {
            show(r->point, false);
            show(r->objImg, true);  // off the path: its face shows again
            r->isSelect = false;
            r->ZoomAni();
        }
        gm->RemoveLine(step.position + 1, m_dir);
        path.erase(path.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (step.position == 0) hub::setAllFree(point.get());
    gm->TriggerShake(true);
    PlaySound("return");
}

void BlockInfo60::PlayClear(const op::level::PathStep& step) {
    GameManager60* gm = GameManager60::Instance;
    auto& path = gm->selectBlock;
    for (std::size_t k = 0; k < step.removed.size() && !path.empty(); ++k) {
        const int pos = static_cast<int>(path.size()) - 1;
        BlockInfo60* b = path.back().get();
        if (b) {
            show(b->point, false);
            show(b->objImg, true);
            b->isSelect = false;
            b->ZoomAni();
        }
        if (pos > 0) {
            gm->RemoveLine(pos, m_dir);
        } else if (b) {
            if (eng::Node* marker = b->StartMarker()) marker->setActive(false);
        }
        path.pop_back();
    }
    gm->TriggerShake(true);
    PlaySound("return");
}

void BlockInfo60::ZoomAni() {
    eng::Node* face = Face();
    if (!face) return;
    eng::Ref<eng::Node> f(face);
    // The second tween starts 0.1 s later, when the face may be gone, so a Ref is captured and
    // tested. The scale peaks at 88 x 1.1 = 96.8 and settles at 88, whatever it was before.
    eng::tween::scale(face, 88.f * 1.1f, 0.1f).setEase(eng::Ease::OutQuad).onComplete([f] {
        if (f) eng::tween::scale(f.get(), 88.f, 0.05f).setEase(eng::Ease::InQuad);
    });
}
