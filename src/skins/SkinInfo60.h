#pragma once
// One skin card of the skin screen: the pieces owned as a fill bar and "owned/total", the claim
// button that opens the claim dialog, its five-minute cooldown countdown, and the graphic shown
// once the day's claims are used up. A complete skin hides the claim button and shows its
// finished look.
//
// Pieces, claims and cooldowns are kept per skin in the one theme entry "Skin.json" holds, so a
// card of any theme page reads and writes the same record of its skin.

#include <cstdint>
#include <memory>
#include <string>

#include "economy/PiecesSkin60.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "ui/ButtonHandlers.h"

namespace eng {
template <class T>
class Fields;
class Sprite;
}  // namespace eng

// What a card shows for its skin at the cooldown clock `clockMs`.
struct SkinCardState {
    std::string count;  // "123.5/500"
    float fill = 0;     // owned / total, at most 1
    bool full = false;  // complete: no claim button
    bool coolingDown = false;
    bool outOfClaims = false;  // no claims left today
    std::int64_t remainingMs = 0;
    // The claim button takes a press.
    bool claimable() const { return !full && !coolingDown && !outOfClaims; }
};

class SkinInfo60 : public eng::Component {
public:
    static void describe(eng::Fields<SkinInfo60>& f);
    // The theme entry of "Skin.json" every card keeps its skin's record in.
    static constexpr int kDataTheme = static_cast<int>(SkinGameType60::ml);

    SkinGameType60 skinGameType = SkinGameType60::ml;
    int index = 0;
    eng::Ref<eng::Image> loadBar;
    eng::Ref<eng::Text> loadlText;
    // Child 0: the label; child 1: the graphic for no claims left.
    eng::Ref<eng::Button> claimBtn;
    // Shown on a complete skin (badge and caption); optional.
    eng::Ref<eng::Node> fullMark;
    // The skin picture; dimmed while the skin has no piece yet; optional.
    eng::Ref<eng::Image> picture;
    // The bar's fill on a complete skin (the template's fill otherwise); optional.
    std::shared_ptr<eng::Sprite> fullFill;
    // The claim button's picture while it waits (cooldown); optional.
    std::shared_ptr<eng::Sprite> waitSprite;

    static SkinCardState State(const PiecesSkin60& skins, int index, std::int64_t clockMs);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Init();
    void RefreshButtonState();
    void StartInvoke();
    void DownTime();
    void Claim();
    void Confirm();
    bool IsFull() const;

    std::string typeName() const override { return "SkinInfo60"; }

private:
    static PiecesSkin60* skins();
    std::int64_t clock() const;
    void setClock(std::int64_t ms);
    void showOutOfClaims(bool on);
    void showAdIcon(bool on);
    void setClaimable(bool on);

    ButtonHandlers handlers_;
    std::shared_ptr<eng::Sprite> fill_;    // the template's fill
    std::shared_ptr<eng::Sprite> button_;  // the template's claim button
    std::int64_t clock_ = 0;               // the cooldown clock (ms)
};
