#pragma once
// The first-run reward: grants the starting balance with a coin flight into the title bar,
// then points the player at the balance button through the title bar's first-run mask.
//
// The mask only ever shows when the screen behind the balance button can be opened: a mask
// whose one way on does nothing would leave the player stuck on a dark board. Without that
// screen the first-run guidance ends here instead, the way that screen's close ends it: the
// gift is marked as taken (so the balance is kept from now on and the gift is not paid again),
// the music setting is applied and level 1 gets its tracing tutorial.

#include <string>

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
class Text;
}  // namespace eng

class FirstGuidancePanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<FirstGuidancePanel60>& f);

    eng::Ref<eng::Node> maskImg;
    eng::Ref<eng::Button> closeBtn;
    eng::Ref<eng::Node> contentTra;
    eng::Ref<eng::Node> diamondText;  // "+9000"
    eng::Ref<eng::Node> flyMoney;     // template of the group of coins that fly
    eng::Ref<eng::Node> rotateLight;
    eng::Ref<eng::Node> saveFailed;  // the line shown while the gift could not be saved

    void OnEnter() override;
    void OnExit() override;
    void OpenAni() override;
    void AddMonitor() override;
    void RemoveMonitor() override;

    void DataDeal();
    // The close button: pays the starting balance once and runs the closing routine.
    void Close();
    eng::Routine CloseRoutine();

    // The starting balance the gift grants: m_diamondInitial - 500.
    static float StartingBalance();
    // The title bar's first-run mask leads somewhere: the balance screen has a usable template.
    static bool MaskLeadsOn();
    // After the gift: the title bar's first-run mask and finger, or the interim ending above.
    static void AfterGift();

    std::string typeName() const override { return "FirstGuidancePanel60"; }

private:
    void returnMoneyCounter();

    ButtonHandlers handlers_;
    bool claimed_ = false;
    // Where the title bar's money counter lives while it is lifted above this screen.
    eng::Ref<eng::Node> moneyCounter_, moneyHome_;
    int moneyIndex_ = 0;
};
