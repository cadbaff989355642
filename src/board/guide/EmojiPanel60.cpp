#include "board/guide/EmojiPanel60.h"

#include "engine/fx/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameManager60.h"
#include "game/ScreenFlow.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"

void EmojiPanel60::describe(eng::Fields<EmojiPanel60>& f) {
    f.base<PUIBase60>();
    f.field("happyEmj", &EmojiPanel60::happyEmj);
    f.field("sadEmj", &EmojiPanel60::sadEmj);
    f.field("emojiImg", &EmojiPanel60::emojiImg).required();
    f.field("wooHoo", &EmojiPanel60::wooHoo).required();
    f.field("lihuaEffect", &EmojiPanel60::lihuaEffect).required();
    f.field("m_shrinkTime", &EmojiPanel60::m_shrinkTime);
    f.field("m_makeZeroTime", &EmojiPanel60::m_makeZeroTime);
}

namespace {

// The board takes input: the reaction came mid-level rather than after a completion.
bool boardPlaying() {
    return GameManager60::Instance && GameManager60::Instance->isStart;
}

}  // namespace

std::shared_ptr<eng::Sprite> EmojiPanel60::Draw(const std::vector<std::shared_ptr<eng::Sprite>>& list) {
    // The last face of a set is kept out of the draw; a set of one still has its face.
    if (list.empty()) return nullptr;
    // The upper bound is left out: a list of 5 gives range(0, 4), so index 0 to 3.
    return list[static_cast<std::size_t>(eng::Random::range(0, static_cast<int>(list.size()) - 1))];
}

void EmojiPanel60::Init(const std::vector<std::any>& param) {
    (void)param;
    DataDeal();
}

void EmojiPanel60::OnEnter() {
    PUIBase60::OnEnter();
    // Opened with parameters, Init has already started the reaction.
    if (!dealt_) DataDeal();
}

void EmojiPanel60::OnExit() {
    if (GameManager60::Instance) GameManager60::Instance->SadToHappy.clear();
    if (emojiImg && emojiImg->node()) eng::tween::kill(emojiImg->node());
    PUIBase60::OnExit();
}

void EmojiPanel60::DataDeal() {
    dealt_ = true;
    if (GameManager60* gm = GameManager60::Instance) {
        eng::Ref<EmojiPanel60> self(this);
        gm->SadToHappy.set(this, [self] {
            if (self) self->SadToHappy();
        });
    }
    Show();
}

void EmojiPanel60::PlayLihua() {
    if (!lihuaEffect) return;
    lihuaEffect->setActive(true);
    for (eng::ParticleSystem* ps : lihuaEffect->GetComponentsInChildren<eng::ParticleSystem>(true))
        ps->Play();
}

void EmojiPanel60::Show() {
    float s = 1;
    if (!boardPlaying()) PlayLihua();

    const bool pictures = op::Get(op::keys::Emoji) == 1;
    eng::Node* pic = emojiImg ? emojiImg->node() : nullptr;
    if (pic) pic->setActive(pictures);

    // With no game manager the reaction counts as happy.
    const bool happy =
        GameManager60::Instance ? GameManager60::Instance->emojiType == EmojiType::Happy : true;
    std::shared_ptr<eng::Sprite> face;
    // With pictures switched off even a happy result takes the other branch: no exclamation, and
    // the scale stays 1. The picture's node is then inactive but still carries the sequence that
    // ends in the close.
    if (happy && pictures) {
        s = 1.5f;
        face = Draw(happyEmj);
        if (wooHoo) {
            wooHoo->setActive(true);
            // The full size is passed as the bound here, so all eight texts, index 0 to 7, can be
            // drawn.
            const auto said = wooHooTexts[static_cast<std::size_t>(
                eng::Random::range(0, static_cast<int>(wooHooTexts.size())))];
            eng::Node* line = wooHoo->childCount() > 0 ? wooHoo->child(0) : nullptr;
            if (auto* t = line ? line->GetComponent<eng::Text>() : nullptr) t->setText(std::string(said));
        }
    } else {
        face = Draw(sadEmj);
        if (wooHoo) wooHoo->setActive(false);
    }
    if (!pic) return;
    if (face) emojiImg->sprite = face;
    // Comes after the sprite change, so that the size is that of the new face.
    emojiImg->SetNativeSize();

    // Show can run again through SadToHappy. An earlier sequence left alive would fight over the
    // scale and close the panel in the middle of the replay.
    eng::tween::kill(pic);
    // Starts at twice the final scale: a happy face goes from 3 to 1.5, another from 2 to 1. With
    // the default m_shrinkTime of 1 the callback comes after 1 + 0.5 = 1.5 s.
    pic->setLocalScale({2 * s, 2 * s, 2 * s});
    eng::Ref<EmojiPanel60> self(this);
    eng::tween::sequence()
        .append(eng::tween::scale(pic, s, m_shrinkTime).setEase(eng::Ease::OutElastic))
        .append(eng::tween::scale(pic, s, 0.5f).setEase(eng::Ease::Linear))
        .appendCallback([self] {
            if (self) self->holdThenFinish();
        })
        .setTarget(eng::Ref<eng::Object>(pic));
}

void EmojiPanel60::holdThenFinish() {
    // After a completion the next screen follows at once; mid-level the face bows out first.
    if (!boardPlaying()) {
        Close();
        return;
    }
    eng::Node* pic = emojiImg ? emojiImg->node() : nullptr;
    if (!pic) {
        Close();
        return;
    }
    eng::Ref<EmojiPanel60> self(this);
    // Shrinks the face away, then holds at zero: 0.3 + 0.9 = 1.2 s before the close with the
    // default m_makeZeroTime.
    eng::tween::sequence()
        .append(eng::tween::scale(pic, 0.f, m_makeZeroTime).setEase(eng::Ease::OutBounce))
        .append(eng::tween::scale(pic, 0.f, 0.9f).setEase(eng::Ease::Linear))
        .appendCallback([self] {
            if (self) self->Close();
        })
        .setTarget(eng::Ref<eng::Object>(pic));
}

// Show reads emojiType afresh, so a replay shows the mood set since the first run. Once closing
// has begun the call is ignored.
void EmojiPanel60::SadToHappy() {
    if (closing_) return;
    if (emojiImg && emojiImg->node()) eng::tween::kill(emojiImg->node());
    if (screens::CurrencyOn())
        Show();
    else
        Close();
}

void EmojiPanel60::Close() {
    if (closing_) return;
    // Set before CloseUI, so a repeated call or a late replay returns at once. Nothing in the
    // class clears it again: one panel object closes once.
    closing_ = true;
    if (emojiImg && emojiImg->node()) eng::tween::kill(emojiImg->node());
    if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::EmojiPanel60);
}
