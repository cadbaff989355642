#pragma once
// A save set on disk (store, "Skin.json", "Order.json") in a fresh folder, the paying actions of
// the game as the wallet performs them, and a restart that reads the set back the way the game's
// start does. Used by the write-failure and power-loss tests.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Util.h"
#include "economy/CashOutState.h"
#include "economy/Data60.h"
#include "economy/PiecesSkin60.h"
#include "economy/Wallet.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoreFaults.h"
#include "orders/OrderManager60.h"
#include "state/PrefKey.h"

namespace saveset {

namespace fs = std::filesystem;
namespace keys = op::keys;

constexpr std::int64_t kNow = 1'767'225'600'000;  // 2026-01-01 00:00 UTC

// What the player owns, as a start reads it.
struct Holdings {
    float money = 0, points = 0;
    int freeGifts = 0, levelCash = 0, stage = 0, level = 0;
    float pieces = 0;  // skin 0
    int claims = 0;    // ad claims left for skin 0
    std::size_t orders = 0;
    bool operator==(const Holdings&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Holdings& h) {
    return os << "{money " << h.money << ", points " << h.points << ", free gifts " << h.freeGifts
              << ", level cash " << h.levelCash << ", stage " << h.stage << ", level " << h.level
              << ", pieces " << h.pieces << ", claims " << h.claims << ", orders " << h.orders << "}";
}

// The game's live state over the set: the store, the skin progress and the order list.
struct Game {
    fs::path dir;
    PiecesSkin60 skins;
    std::unique_ptr<OrderManager60> orders;

    explicit Game(fs::path folder) : dir(std::move(folder)) {
        eng::Application::configure(dir, {});
        eng::Prefs::open(dir / "prefs.db", {"Skin.json", "Order.json"});
        skins = PiecesSkin60{};
        if (Util::Instance().IsFileExistInPersistentDataPath(Wallet::kSkinFile)) {
            skins = Util::Instance().ReadFromPersistentData<PiecesSkin60>(Wallet::kSkinFile);
            skins.Repair();
        }
        if (skins.CompleteStoredPrize() && Wallet::SaveSkins(skins)) PiecesSkin60::ClearPrize();
        orders = std::make_unique<OrderManager60>();
        orders->jsonManager = JsonManager60(JsonHelper60(dir, dir));
        orders->now = [] { return kNow; };
        orders->timeKnown = [] { return true; };
        orders->rewardAdsShown = [] { return 0; };
        orders->fullAdsShown = [] { return 0; };
        orders->onOrderCreated = nullptr;
        orders->Init();
    }
    ~Game() {
        orders.reset();
        eng::Prefs::close();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Holdings holdings() const {
        Holdings h;
        h.money = op::Get(keys::MoneyCount);
        h.points = op::Get(keys::AmazonCount);
        h.freeGifts = op::Get(keys::FreeTimer);
        h.levelCash = op::Get(keys::LevelCash);
        h.stage = op::Get(keys::Stage);
        h.level = op::Get(keys::LevelIndex);
        h.pieces = skins.mlPiecesSkin[0];
        h.claims = skins.ClaimsLeft(0, 0);
        h.orders = orders->orderCount ? orders->orderCount->orderItems.size() : 0;
        return h;
    }
};

// One player action that pays, as its screen asks the wallet for it.
struct Action {
    std::string name;
    std::function<bool(Game&)> run;        // true when reported saved
    std::function<void(Holdings&)> whole;  // what the action adds to the holdings
    // The level advance is not synced on its own: it rides on the next synced commit, so the
    // power can take it back even after it was reported; the level's stored end then makes the
    // next start advance again, and nothing paid depends on it.
    bool mayRollBack = false;
};

inline std::vector<Action> payingActions() {
    return {
        {"settlement", [](Game&) { return Data60::PaySettlement(10.f, 2.f).has_value(); },
         [](Holdings& h) {
             h.money += 20.f;
             h.stage = 6;
         }},
        {"level advance",
         [](Game&) {
             Data60 data;
             return data.AdvanceLevel(op::Get(keys::LevelIndex)).has_value();
         },
         [](Holdings& h) {
             h.level += 1;
             h.stage = 0;
         },
         true},
        {"gift", [](Game&) { return Wallet::PayGift(50.f, true); },
         [](Holdings& h) {
             h.money += 50.f;
             h.freeGifts += 1;
         }},
        {"box",
         [](Game& g) {
             return Wallet::PayBox({20.f, 5.f, {PiecesSkin60::PiecesInfo{0, 10.f}}}, &g.skins);
         },
         [](Holdings& h) {
             h.money += 5.f;
             h.points += 20.f;
             h.pieces += 10.f;
         }},
        {"skin claim", [](Game& g) { return Wallet::GrantSkinClaim(g.skins, 0, 10.f, kNow); },
         [](Holdings& h) {
             h.pieces += 10.f;
             h.claims -= 1;
         }},
        {"exchange", [](Game&) { return Wallet::ExchangePoints(2000, 1) == Wallet::Exchange::Done; },
         [](Holdings& h) {
             h.points -= 2000.f;
             h.money += 1.f;
         }},
        {"dollar order",
         [](Game& g) { return g.orders->Add(GameType::ML, 10000, ConditionType::Diamond) >= 0; },
         [](Holdings& h) {
             h.money -= 10000.f;
             h.orders += 1;
         }},
        {"level order", [](Game& g) { return g.orders->Add(GameType::ML, 1, ConditionType::Level) >= 0; },
         [](Holdings& h) {
             h.levelCash = 1;
             h.orders += 1;
         }},
        {"dollar screen", [](Game&) { return Wallet::PayDollarScreen(3.f); },
         [](Holdings& h) { h.money += 3.f; }},
    };
}

class SaveSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::storefaults::install();
        CashOutState::mode = CashOutMode::广告;
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A player with enough of everything for each action, saved as a settled disk holds it.
        Game g(dir);
        op::Set(keys::MoneyCount, 10000.f);
        op::Set(keys::AmazonCount, 3000.f);
        op::Set(keys::LevelIndex, 7);
        op::Set(keys::Stage, 3);
        op::Set(keys::BillMult, 1.f);
        ASSERT_TRUE(Wallet::SaveSkins(g.skins));
        ASSERT_TRUE(g.orders->Save());
    }
    void TearDown() override {
        eng::storefaults::setDiskFull(false);
        eng::storefaults::setIoError(false);
        fs::remove_all(dir);
    }
    Holdings restart() const { return Game(dir).holdings(); }

    fs::path dir = fs::temp_directory_path() / ("onepath_saveset_" + std::to_string(getpid()));
};

}  // namespace saveset
