#pragma once
// The collect-all screen: shows the prize set a box drew and flies it into the title bar.
// The box screen has already paid the set; this screen only presents it, drops the used set
// from the prepared list and tells the box screen whether more boxes may be opened.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/BoxInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class Sprite;
class Text;
}  // namespace eng

class GetAllPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<GetAllPanel60>& f);

    // Slot order of flyTra and finallyPointTra.
    static constexpr int kPointSlot = 0, kDollarSlot = 1, kFirstCardSlot = 2, kSlotCount = 5;

    eng::Ref<eng::Node> maskImg;
    eng::Ref<eng::Button> closeBtn;  // the collect button
    eng::Ref<eng::Node> contentTra;
    std::vector<eng::Ref<eng::Node>> rotateLight;
    std::vector<eng::Ref<eng::Node>> flyHides;  // hidden while the prizes fly away
    std::vector<eng::Ref<eng::Node>> flyTra;    // 0 points, 1 dollars, 2..4 cards
    // Where each slot settles; the last is also every slot's start.
    std::vector<eng::Ref<eng::Node>> finallyPointTra;
    std::shared_ptr<eng::Sprite> amazonSprite, moneySprite;
    eng::Ref<eng::Node> moneyBoom;
    eng::Ref<eng::Node> flyMoney, flyAmazon, flyDebris;  // icon groups, copied for each flight
    eng::Ref<eng::Node> flyPar, tempPar;
    eng::Ref<eng::Node> flyLayer;  // above everything: flights and lifted title-bar buttons

    BoxInfo boxInfo;
    bool m_isConfirm = false;

    void OnEnter() override;
    void OnExit() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void OpenAni() override;
    void CloseAni() override;

    eng::Routine WaitMove();
    void RotateLight(int index);
    void TurnCard(eng::Node* card);
    void DebrisAni(eng::Node* card, const PiecesSkin60::PiecesInfo& info);
    void Confirm();
    eng::Routine Confirm2();

    // Whether slot `i` (flyTra order) of `set` shows a prize.
    static bool Shown(const BoxInfo& set, int i);
    // The piece award of card slot `i` (2..4).
    static const PiecesSkin60::PiecesInfo& Pieces(const BoxInfo& set, int i);

    std::string typeName() const override { return "GetAllPanel60"; }

private:
    eng::Routine FlyGroup(eng::Node* group, eng::Node* from, eng::Node* target, FlyObj obj, float value);
    eng::Text* label(eng::Node* slot, const char* child) const;
    void lift(eng::Node* target);
    void restoreLifted();
    void arrangeTargets();
    void clearSpot(int i);

    ButtonHandlers handlers_;
    // Title-bar buttons lifted over this screen for a flight, with where they came from, so
    // that none goes down with the screen if its flight has not put it back yet.
    struct Lifted {
        eng::Ref<eng::Node> node, parent;
        int index = 0;
        eng::Vec2 anchorMin, anchorMax, anchoredPos, sizeDelta;
    };
    std::vector<Lifted> lifted_;
    bool closing_ = false;
};
