#include "economy/PiecesSkin60.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "sdk/Sdk.h"

// Shared by every instance. Game() only wraps calls to the engine, so no number is drawn during
// static initialisation.
EconomyRandom PiecesSkin60::random = EconomyRandom::Game();

namespace {

// Fill bands: the first band whose upper share of the total holds the owned pieces decides.
struct Band {
    // Upper edge of the band as a fraction of the skin's total, inclusive.
    float share;
    // Slots match pieceCountArry: slot 0 weighs the 10-piece award, slot 5 the 0.1-piece award.
    std::array<int, 6> weights;
};
// Shares must ascend, since AwardWeights takes the first row that fits. Each row adds up to 10, so
// a weight of 4 is a 40 % chance.
constexpr std::array<Band, 9> kBands{{
    {0.1f, {10, 0, 0, 0, 0, 0}},
    {0.2f, {7, 2, 1, 0, 0, 0}},
    {0.3f, {4, 4, 2, 0, 0, 0}},
    {0.4f, {1, 6, 3, 0, 0, 0}},
    {0.5f, {0, 4, 6, 0, 0, 0}},
    {0.6f, {0, 2, 8, 0, 0, 0}},
    {0.7f, {0, 0, 8, 2, 0, 0}},
    {0.8f, {0, 0, 4, 4, 2, 0}},
    {0.9f, {0, 0, 0, 0, 5, 5}},
}};
constexpr std::array<int, 6> kLastBand{0, 0, 0, 0, 0, 10};

bool validSkin(int index) {
    return index >= 0 && index < PiecesSkin60::kSkinCount;
}

// Looks up one theme's value for one skin and gives null when either index is out of range. Elem
// picks up constness from the list, so const methods get a pointer to const.
template <class List>
auto* entry(List& list, int gameType, int index) {
    using Elem = std::remove_reference_t<decltype(list[0].array[0])>;
    if (gameType < 0 || static_cast<std::size_t>(gameType) >= list.size()) return static_cast<Elem*>(nullptr);
    auto& arr = list[static_cast<std::size_t>(gameType)].array;
    if (index < 0 || static_cast<std::size_t>(index) >= arr.size()) return static_cast<Elem*>(nullptr);
    return &arr[static_cast<std::size_t>(index)];
}

// Cuts surplus entries and appends `fill` for missing ones; values already present within the size
// stay.
template <class T>
void fitArray(std::vector<T>& v, T fill) {
    v.resize(PiecesSkin60::kSkinCount, fill);
}

}  // namespace

// With 120 of 500 pieces the edges are 50, 100 and 150, so the third row applies: 10, 5 or 1
// pieces at 40, 40 and 20 %.
std::array<int, 6> PiecesSkin60::AwardWeights(float owned, int total) {
    const float t = static_cast<float>(total);
    for (const Band& b : kBands)
        if (owned <= b.share * t) return b.weights;
    // Above 90 %: a draw is only made for incomplete skins, so "below the total" is the rest.
    return kLastBand;
}

float PiecesSkin60::GetCount(int, int pieceIndex) {
    if (!validSkin(pieceIndex)) return 0.f;
    const auto i = static_cast<std::size_t>(pieceIndex);
    const auto weights = AwardWeights(mlPiecesSkin[i], cellAllSkin[i]);
    int total = 0;
    for (int w : weights) total += w;
    // For weights 4, 4, 2 the draw is 0 to 9: 0-3 gives 10 pieces, 4-7 gives 5, 8-9 gives 1. The
    // strict comparison below keeps slots of weight 0 from being chosen.
    const int r = random.range(0, total);
    int sum = 0;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        sum += weights[k];
        if (sum > r) return pieceCountArry[k];
    }
    // Reached only if the draw is not below the weight total, which a replaced `random.range`
    // could return; the smallest award is given then.
    return pieceCountArry.back();
}

// Without `isSave` the pieces are only drawn, and the progress stays as it was until something
// else adds them. An invalid index yields 0 pieces.
PiecesSkin60::PiecesInfo PiecesSkin60::SelectMlPieces(int index, bool isSave) {
    PiecesInfo info{index, GetCount(static_cast<int>(SkinGameType60::ml), index)};
    if (isSave) SetSkinCount(static_cast<int>(SkinGameType60::ml), index, info.num);
    return info;
}

// Adds `count` to what is owned rather than replacing it. The theme argument is ignored.
void PiecesSkin60::SetSkinCount(int, int pieceType, float count) {
    if (validSkin(pieceType)) mlPiecesSkin[static_cast<std::size_t>(pieceType)] += count;
}

bool PiecesSkin60::CheckCurSkin(int skinGameType65, int index) const {
    if (skinGameType65 != static_cast<int>(SkinGameType60::ml) || !validSkin(index)) return false;
    // The default thresholds lie half a piece under the default total of 500, so 499.5 pieces
    // already count as complete.
    const float ceiling = index <= 1 ? ceilingSSkin : index == 2 ? ceilingASkin : ceilingBSkin;
    return mlPiecesSkin[static_cast<std::size_t>(index)] >= ceiling;
}

void PiecesSkin60::SetDownTime(int gameType, int pieceType, std::int64_t nowMs) {
    int* claims = entry(ADCount, gameType, pieceType);
    std::int64_t* clock = entry(CurDownTime, gameType, pieceType);
    std::int64_t* target = entry(targetTimeArry, gameType, pieceType);
    // All three entries must exist before the first write, so that a claim is not used up without
    // its cooldown being stored.
    if (!claims || !clock || !target || *claims < 1) return;
    *claims -= 1;
    *clock = nowMs;
    *target = nowMs + kClaimCooldownMs;
}

void PiecesSkin60::SetDownTime(int gameType, int pieceType) {
    SetDownTime(gameType, pieceType, Sdk::GetCurrentNtpTime());
}

int PiecesSkin60::ClaimsLeft(int gameType, int pieceType) const {
    const int* claims = entry(ADCount, gameType, pieceType);
    return claims ? *claims : 0;
}

void PiecesSkin60::ResetDailyClaims() {
    for (auto& a : ADCount)
        for (int& n : a.array) n = kDailyClaims;
}

// Sizes come first: the range checks below index `cellAllSkin` and `mlPiecesSkin` with the same i,
// and the theme lists need an entry before their inner arrays can be fitted.
void PiecesSkin60::Repair() {
    fitArray(cellAllSkin, 500);
    fitArray(mlPiecesSkin, 0.f);
    if (ADCount.empty()) ADCount.emplace_back();
    if (CurDownTime.empty()) CurDownTime.emplace_back();
    if (targetTimeArry.empty()) targetTimeArry.emplace_back();
    for (auto& a : ADCount) fitArray(a.array, kDailyClaims);
    // Counts out of range are damage, not progress: said at error level and made safe. A last
    // award may carry a skin a little past its total, never by more than the largest award.
    for (std::size_t i = 0; i < cellAllSkin.size(); ++i) {
        if (cellAllSkin[i] < 1 || cellAllSkin[i] > kMaxSkinTotal) {
            eng::Log::errorf("Skin.json: skin {} total {} is out of range; using 500", i, cellAllSkin[i]);
            cellAllSkin[i] = 500;
        }
        // Slot 0 is the largest award, 10 pieces: with a total of 500, a count of 510 is kept and
        // 511 is cut to 500.
        const float most = static_cast<float>(cellAllSkin[i]) + pieceCountArry[0];
        float& owned = mlPiecesSkin[i];
        // The finite test is needed because NaN compares false with everything and would pass both
        // range tests.
        if (!std::isfinite(owned) || owned < 0 || owned > most) {
            // Too many pieces leave the skin full; a negative, infinite or NaN count gives no hint
            // of the real progress and becomes 0.
            const float safe =
                std::isfinite(owned) && owned > most ? static_cast<float>(cellAllSkin[i]) : 0.f;
            eng::Log::errorf("Skin.json: skin {} holds {} pieces, out of range; using {}", i, owned, safe);
            owned = safe;
        }
    }
    for (auto& a : ADCount)
        for (int& n : a.array)
            if (n < 0 || n > kDailyClaims) {
                eng::Log::errorf("Skin.json: {} ad claims left is out of range; using {}", n, kDailyClaims);
                n = std::clamp(n, 0, kDailyClaims);
            }
    for (auto& a : CurDownTime) fitArray(a.array, std::int64_t{0});
    for (auto& a : targetTimeArry) fitArray(a.array, std::int64_t{0});
}

// Writes preferences only; the piece counts change later, in ApplyPrize. With a stored sequence of
// 4 and a `prizeId` of 6, the new id is 7.
PiecesSkin60::PendingPrize PiecesSkin60::RecordPrize(std::vector<PiecesInfo> pieces) const {
    // Above both the stored sequence and the file's own mark: a store restored from its backup
    // must not hand out an id the file has already taken.
    const std::int64_t seq = eng::Prefs::GetInt(kPrizeSeqKey, 0);
    PendingPrize prize{std::max(seq, prizeId) + 1, std::move(pieces)};
    eng::Prefs::SetInt(kPrizeSeqKey, static_cast<int>(prize.id));
    eng::Prefs::SetString(kPendingPrizeKey, eng::json::dump(prize));
    return prize;
}

bool PiecesSkin60::ApplyPrize(const PendingPrize& prize) {
    // Ids only rise, so one at or below the mark has been added before. This makes a second call
    // with the same record harmless.
    if (prize.id <= prizeId) return false;
    for (const PiecesInfo& p : prize.pieces)
        SetSkinCount(static_cast<int>(SkinGameType60::ml), p.index, p.num);
    // The mark sits in the same object as the counts, so one save of the file carries both and
    // they cannot disagree.
    prizeId = prize.id;
    return true;
}

std::optional<PiecesSkin60::PendingPrize> PiecesSkin60::StoredPrize() {
    if (!eng::Prefs::HasKey(kPendingPrizeKey)) return std::nullopt;
    PendingPrize prize;
    const auto report = eng::json::parse(eng::Prefs::GetString(kPendingPrizeKey), prize);
    // The id defaults to 0, so a record that parses but carries no id is dropped here as well.
    if (!report.ok() || prize.id <= 0) {
        eng::Log::errorf("stored box prize unreadable, dropped: {}", report.ok() ? "no id" : report.error);
        ClearPrize();
        return std::nullopt;
    }
    return prize;
}

void PiecesSkin60::ClearPrize() {
    eng::Prefs::DeleteKey(kPendingPrizeKey);
}

bool PiecesSkin60::CompleteStoredPrize() {
    const auto prize = StoredPrize();
    if (!prize) return false;
    if (ApplyPrize(*prize)) {
        eng::Log::infof("box prize {} completed: its pieces were not saved before the game stopped",
                        prize->id);
        return true;
    }
    // The progress already holds this id, so the record is done with. On the true path it stays,
    // because the added pieces are in memory only until the file is saved.
    ClearPrize();
    return false;
}

// Partial seconds are dropped, seconds are not padded and minutes do not roll over into hours:
// 299000 gives "4m59s", 3600000 gives "60m0s".
std::string SkinCooldownText(std::int64_t remainingMs) {
    return fmt::format("{}m{}s", remainingMs / 60000, (remainingMs / 1000) % 60);
}
