#pragma once
// The player's wallet: every change of the dollar balance ("MoneyCount"), the points
// ("AmazonCount"), the skin pieces and the level-end record ("Stage") is one of these
// operations, one per player action. Each writes all of its keys and files as one step whose
// commit is synced to disk, and says whether it is saved:
//
//   true   it survives a kill and a power loss; the screen may show it as done
//   false  nothing of it is stored and nothing changed in memory (a full disk, an I/O error):
//          the screen keeps the action open, says so, and may simply call it again
//
// Only the developer test panel writes the balances directly. Level-end payouts and the level
// advance are Data60's (PayAndRecordStage, PaySettlement, RecordDrawnMultiplier, AdvanceLevel).

#include <cstdint>
#include <string_view>
#include <vector>

#include "economy/PiecesSkin60.h"

class Wallet {
public:
    static constexpr const char* kSkinFile = "Skin.json";

    // --- How far a level end got ("Stage"); a start-up after a kill finishes it from there ---
    static void LevelSolved();         // 1: the board is solved, the reward not yet shown
    static void SettlementOpened();    // 3: the settlement shows its base reward
    static void SettlementDeclined();  // 5: the player took the base reward without the strip

    // A gift: the dollars, and one free gift counted when it was free.
    static bool PayGift(float dollars, bool free);
    // The dollars of the dollar screen.
    static bool PayDollarScreen(float dollars);
    // The first-run gift: the balance becomes `balance`.
    static bool PayWelcomeGift(float balance);
    // A first run before its gift shows no balance: it stands at 0 until the gift is paid.
    static void ClearBalanceBeforeWelcome();

    struct BoxPrize {
        float points = 0;   // "AmazonCount" +=
        float dollars = 0;  // "MoneyCount" +=
        std::vector<PiecesSkin60::PiecesInfo> pieces;
    };
    // A treasure box: points, dollars and the record of its pieces in one synced commit; the
    // pieces then go into `skins` and "Skin.json" (a start after a failure there completes them
    // from the record, so the box is whole once this returns true).
    static bool PayBox(const BoxPrize& prize, PiecesSkin60* skins);

    // A watched-ad skin claim: `pieces` more for skin `index`, one ad claim used and its
    // cooldown started at `nowMs` (all in the one theme entry every skin card keeps its record
    // in), written to "Skin.json" before `skins` takes them.
    static bool GrantSkinClaim(PiecesSkin60& skins, int index, float pieces, std::int64_t nowMs);
    // Writes `skins` whole to "Skin.json"; false (logged) when it could not.
    static bool SaveSkins(const PiecesSkin60& skins);

    enum class Exchange { Done, NotEnough, NotSaved };
    // `points` points for `dollars` dollars; refused without the points.
    static Exchange ExchangePoints(int points, int dollars);

    // The payment of a withdrawal order: `cost` dollars off the balance (whole dollars stay),
    // the level offer marked used for a level order, the display precision back to whole
    // numbers, and `pendingOrder` (the order as the orders library records it) kept until
    // "Order.json" holds it.
    static bool PayOrder(float cost, bool levelOffer, std::string_view pendingOrder);
};
