#pragma once
// A short reaction to a solved level: a face, an exclamation and fireworks over the board.
// It is an overlay only: nothing on it takes touches, so the board and the settlement that
// opens right after a solved level keep theirs. It closes itself when its animation ends.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class Sprite;
}  // namespace eng

class EmojiPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<EmojiPanel60>& f);

    std::vector<std::shared_ptr<eng::Sprite>> happyEmj, sadEmj;
    eng::Ref<eng::Image> emojiImg;
    eng::Ref<eng::Node> wooHoo;       // its child 0 holds the exclamation text
    eng::Ref<eng::Node> lihuaEffect;  // the fireworks: every particle system under it
    float m_shrinkTime = 1;
    float m_makeZeroTime = 0.3f;

    // What the exclamation says, drawn at random on a happy reaction.
    static constexpr std::array<std::string_view, 8> wooHooTexts{"PERFECT！", "WONDERFUL！",  "POWERFUL！",
                                                                 "AMAZING！", "IMPRESSIVE！", "WOOHOO！",
                                                                 "OH YEAH！", "AWESOME！"};

    void OnEnter() override;
    void OnExit() override;
    void Init(const std::vector<std::any>& param) override;

    // Hooks the replay step onto the game manager and plays the reaction.
    void DataDeal();
    // Plays the reaction from the start: fireworks, face, exclamation, then the close.
    void Show();
    // The replay step: the reaction again while the cash economy is on, otherwise the close.
    void SadToHappy();
    void Close();

    // Plays every particle system of the fireworks.
    void PlayLihua();
    // An entry of `list` drawn from all but its last one (the only one when it has one);
    // null when the list is empty.
    static std::shared_ptr<eng::Sprite> Draw(const std::vector<std::shared_ptr<eng::Sprite>>& list);

    std::string typeName() const override { return "EmojiPanel60"; }

private:
    void holdThenFinish();

    bool dealt_ = false;
    bool closing_ = false;
};
