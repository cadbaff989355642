#include "withdraw/WithdrawAutomation.h"

#include <csignal>

#include "engine/automation/Automation.h"
#include "engine/automation/Driver.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "game/GameManager60.h"
#include "orders/OrderManager60.h"
#include "sdk/SDKManager.h"
#include "ui/PUIManager60.h"
#include "withdraw/OrderCreate60.h"

namespace {

using eng::automation::CommandError;
using eng::automation::Json;

// A plain stand-in for the diamond screen's containers: every stored order's card, newest first.
void showCards() {
    PUIManager60* ui = PUIManager60::Instance;
    OrderManager60* m = OrderManager60::Instance;
    eng::Node* layer = ui && ui->UIRoot ? ui->UIRoot->LayerRoot(PUILEVELTYPE60::Pop) : nullptr;
    if (!layer || !m) throw CommandError("no UI or order list yet");
    if (eng::Node* old = layer->findChild("OrderCards")) eng::Destroy(old);
    eng::Node* root = layer->addChild("OrderCards");
    root->setAnchors({0, 0}, {1, 1});
    root->setSizeDelta({0, 0});
    auto* bg = root->AddComponent<eng::Image>();
    bg->color = eng::Color(0.2f, 0.07f, 0.4f, 0.92f);
    eng::Node* list = root->addChild("List");
    list->setAnchors({0.5f, 1}, {0.5f, 1});
    list->setPivot({0.5f, 1});
    list->setAnchoredPosition({0, -40});
    list->setSize({700, 1200});
    const int n = m->orderCount ? static_cast<int>(m->orderCount->orderItems.size()) : 0;
    float y = -150;
    for (int i = n - 1; i >= 0 && y > -1300; --i, y -= 300) {
        eng::Node* card = order::InstantiateCard(list, i);
        if (!card) throw CommandError("no order card template");
        card->setAnchors({0.5f, 1}, {0.5f, 1});
        card->setAnchoredPosition({0, y});
    }
}

}  // namespace

void RegisterWithdrawAutomation() {
    // {"cmd":"openui","kind":"RewardsPanel60"}; with "offer": {"gameType":0,"money":10000,
    // "condition":1} the offer is chosen first, as an offer card's button does.
    eng::Automation::addCommand("openui", [](const Json& req, Json& answer) {
        const std::string kind = eng::automation::stringArg(req, "kind");
        if (req.contains("offer")) {
            const Json& o = req["offer"];
            GameManager60* gm = GameManager60::Instance;
            if (!gm || !o.is_object()) throw CommandError("offer must be an object, with a game manager");
            gm->gameType =
                static_cast<GameType>(static_cast<int>(eng::automation::numberArg(o, "gameType", 0)));
            gm->gameMoney = static_cast<int>(eng::automation::numberArg(o, "money", 10000));
            gm->conditionType =
                static_cast<ConditionType>(static_cast<int>(eng::automation::numberArg(o, "condition", 1)));
        }
        const auto type = PUITYPE60FromName(kind);
        if (!type) throw CommandError("unknown panel kind '" + kind + "'");
        if (!PUIManager60::Instance || !PUIManager60::Instance->OpenUI(*type))
            throw CommandError("panel '" + kind + "' did not open");
        answer["kind"] = kind;
    });
    // {"cmd":"ordercards"}: the cards of every stored order on one page.
    eng::Automation::addCommand("ordercards", [](const Json&, Json& answer) {
        showCards();
        answer["orders"] = OrderManager60::Instance && OrderManager60::Instance->orderCount
                               ? OrderManager60::Instance->orderCount->orderItems.size()
                               : 0;
    });
    // {"cmd":"watchads","rewarded":n}: n rewarded videos through the normal ad request (no reward
    // attached), as a player who watches them elsewhere in the game.
    eng::Automation::addCommand("watchads", [](const Json& req, Json& answer) {
        const int n = static_cast<int>(eng::automation::numberArg(req, "rewarded"));
        if (n < 0 || n > 1000) throw CommandError("rewarded must be 0..1000");
        for (int i = 0; i < n; ++i)
            SDKManager::OnAdClick(
                RewardAdsType::getExtraSkin, [] {}, [] {});
        answer["adTimes"] = OrderManager60::Instance ? OrderManager60::Instance->GetAdTimes() : 0;
    });
    // {"cmd":"failpoint","order_write":n}: SIGKILL at step n of the next order creation: 1 before
    // its first write, 2..4 right after each write, as a phone kills an app; 0 clears it.
    eng::Automation::addCommand("failpoint", [](const Json& req, Json& answer) {
        const int at = static_cast<int>(eng::automation::numberArg(req, "order_write"));
        OrderManager60* m = OrderManager60::Instance;
        if (!m) throw CommandError("no order manager");
        if (at <= 0)
            m->onCreateStep = nullptr;
        else
            m->onCreateStep = [at](int step) {
                if (step + 1 == at) std::raise(SIGKILL);
            };
        answer["order_write"] = at;
    });
}
