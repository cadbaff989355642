#pragma once
// One withdrawal order's card on the diamond screen: shows the view of the order's state
// (activation, verification, queue, failure) and keeps its countdowns and queue position current.
// The arithmetic lives with the orders; the card reads the stored order and displays it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "orders/OrderItem60.h"
#include "ui/ButtonHandlers.h"

namespace eng {
template <class T>
class Fields;
class Image;
class Text;
class Sprite;
}  // namespace eng

class OrderEntity60 : public eng::Component {
public:
    static void describe(eng::Fields<OrderEntity60>& f);
    OrderEntity60() = default;
    OrderEntity60(const OrderEntity60&) = default;
    ~OrderEntity60() override;

    // The four state views.
    eng::Ref<eng::Node> activationObj, verifyObj, progressingObj, failureObj;
    eng::Ref<eng::Image> logo;
    eng::Ref<eng::Text> moneyText;
    // Activation.
    eng::Ref<eng::Image> a_progressBar;
    eng::Ref<eng::Text> a_progressText, a_countDown;
    std::vector<eng::Ref<eng::Node>> a_chainKeys;  // the key icons, one per slot
    std::vector<eng::Ref<eng::Text>> a_chainText;  // one label per slot: the level of the next key
    eng::Ref<eng::Image> a_keyBar;
    eng::Ref<eng::Button> a_keyBtn;
    std::vector<std::shared_ptr<eng::Sprite>> a_keyBtnSprites;  // locked, ready
    eng::Ref<eng::Node> a_ADS, a_KEY;
    // Verification.
    eng::Ref<eng::Button> v_ADBtn;
    eng::Ref<eng::Text> v_countDown;
    eng::Ref<eng::Node> v_24h, v_2h;
    // Queue.
    eng::Ref<eng::Text> p_ranking;
    // Developer controls.
    eng::Ref<eng::Button> a_testADBtn, a_testTimeBtn, v_testRestartBtn, v_decreaseTimeBtn;

    int orderIndex = -1;
    OrderState60 orderState = OrderState60::None;
    GameType gameType = GameType::ML;
    int moneyValue = 0;
    std::int64_t a_timer = 0, v_timer = 0;
    std::int64_t T_ = 0, day = 0;
    int k0 = 0, k1 = 0;

    void Start() override;
    void OnDestroy() override;

    // Shows stored order `orderIndex` (its state and theme are written into the stored order).
    void SetOrder(OrderState60 state, GameType gameType, int orderIndex, int moneyValue);
    // Shows the view of the current state.
    void GetOrder();
    void SetActivation();
    void SetActivationCountDown();
    void SetVerify();
    void SetVerifyCountDown();
    void SetProgressing();
    void SetRanking();
    void VerifyAD();
    void KeysInit();
    void KeysActivationBtn();

    // Developer controls.
    void TestTime();
    void TestAD();
    void TestRestart();
    void TestDecreaseTime();

    std::string typeName() const override { return "OrderEntity60"; }

private:
    OrderItem60* item() const;
    void adoptTemplate();
    void listen();
    void setVerifyButton(const OrderItem60& o);
    void showTestButtons();

    ButtonHandlers handlers_;
};

namespace order {
// Refreshes every card showing an order in activation (after the ad count changed).
void RefreshActivationCards();
}  // namespace order
