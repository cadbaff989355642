#include "economy/Wallet.h"

#include <cmath>
#include <optional>

#include "common/Util.h"
#include "common/crypto/PrivateFileCodec.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "state/PrefKey.h"

namespace {

// Every payment is one group synced at its commit: once it is reported saved, a power loss
// cannot take it back (an unsynced commit could roll back under a private file that was synced).
template <class Writes>
bool synced(Writes&& writes) {
    eng::Prefs::Transaction t(eng::Prefs::store(), /*toDisk*/ true);
    writes();
    return t.Commit();
}

}  // namespace

void Wallet::LevelSolved() {
    op::Set(op::keys::Stage, 1);
}

void Wallet::SettlementOpened() {
    op::Set(op::keys::Stage, 3);
}

void Wallet::SettlementDeclined() {
    op::Set(op::keys::Stage, 5);
}

bool Wallet::PayGift(float dollars, bool free) {
    return synced([&] {
        if (free) op::Set(op::keys::FreeTimer, op::Get(op::keys::FreeTimer) + 1);
        op::Set(op::keys::MoneyCount, op::Get(op::keys::MoneyCount) + dollars);
    });
}

bool Wallet::PayDollarScreen(float dollars) {
    return synced([&] { op::Set(op::keys::MoneyCount, op::Get(op::keys::MoneyCount) + dollars); });
}

bool Wallet::PayWelcomeGift(float balance) {
    return synced([&] { op::Set(op::keys::MoneyCount, balance); });
}

void Wallet::ClearBalanceBeforeWelcome() {
    op::Set(op::keys::MoneyCount, 0.f);
}

bool Wallet::PayBox(const BoxPrize& prize, PiecesSkin60* skins) {
    std::optional<PiecesSkin60::PendingPrize> record;
    const bool saved = synced([&] {
        if (prize.points != 0) op::Set(op::keys::AmazonCount, op::Get(op::keys::AmazonCount) + prize.points);
        if (prize.dollars != 0) op::Set(op::keys::MoneyCount, op::Get(op::keys::MoneyCount) + prize.dollars);
        if (skins && !prize.pieces.empty()) record = skins->RecordPrize(prize.pieces);
    });
    if (!saved) {
        eng::Log::error("treasure box prize not saved");
        return false;
    }
    if (skins && record) {
        skins->ApplyPrize(*record);
        if (SaveSkins(*skins)) PiecesSkin60::ClearPrize();
    }
    return true;
}

bool Wallet::GrantSkinClaim(PiecesSkin60& skins, int index, float pieces, std::int64_t nowMs) {
    constexpr int kTheme = static_cast<int>(SkinGameType60::ml);
    PiecesSkin60 next = skins;
    next.SetSkinCount(kTheme, index, pieces);
    next.SetDownTime(kTheme, index, nowMs);
    if (!SaveSkins(next)) return false;
    skins = std::move(next);
    return true;
}

bool Wallet::SaveSkins(const PiecesSkin60& skins) {
    try {
        Util::Instance().WriteToPersistentData(kSkinFile, skins);
        return true;
    } catch (const op::DataFileError& e) {
        eng::Log::errorf("Skin.json not saved: {}", e.what());
        return false;
    }
}

Wallet::Exchange Wallet::ExchangePoints(int points, int dollars) {
    const float held = op::Get(op::keys::AmazonCount);
    if (held < static_cast<float>(points)) return Exchange::NotEnough;
    const bool saved = synced([&] {
        op::Set(op::keys::AmazonCount, held - static_cast<float>(points));
        op::Set(op::keys::MoneyCount, op::Get(op::keys::MoneyCount) + static_cast<float>(dollars));
    });
    if (!saved) eng::Log::error("point exchange not saved");
    return saved ? Exchange::Done : Exchange::NotSaved;
}

bool Wallet::PayOrder(float cost, bool levelOffer, std::string_view pendingOrder) {
    const bool saved = synced([&] {
        op::Set(op::keys::SetDigit, 0);
        if (cost > 0) op::Set(op::keys::MoneyCount, std::trunc(op::Get(op::keys::MoneyCount) - cost));
        if (levelOffer) op::Set(op::keys::LevelCash, 1);
        op::Set(op::keys::PendingOrder, pendingOrder);
    });
    if (!saved) eng::Log::error("order payment not saved");
    return saved;
}
