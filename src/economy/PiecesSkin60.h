#pragma once
// Skin-piece progress: pieces owned per skin, the daily ad claims left and the claim cooldowns.
// Stored whole as "Skin.json" (keys = field names). Piece data exist for the ml theme only, so
// every list holds one entry; indexes outside the lists are ignored rather than trusted.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "economy/EconomyRandom.h"
#include "engine/json/JsonMap.h"

enum class SkinGameType60 { ml = 0, ff = 1, rl = 2 };

class PiecesSkin60 {
public:
    static constexpr int kSkinCount = 4;
    static constexpr std::int64_t kClaimCooldownMs = 300000;  // five minutes between claims
    static constexpr int kDailyClaims = 5;
    // The most pieces a skin can ask for; a larger stored total is damage.
    static constexpr int kMaxSkinTotal = 100000;
    // Pieces given for each draw result; a constant of the game, not part of the file.
    static constexpr std::array<float, 6> pieceCountArry{10.f, 5.f, 1.f, 0.5f, 0.3f, 0.1f};

    struct PiecesInfo {
        int index = 0;
        float num = 0;
        static constexpr auto jsonFields() {
            return std::tuple{eng::json::field("index", &PiecesInfo::index),
                              eng::json::field("num", &PiecesInfo::num)};
        }
    };
    struct ADIntArray {
        std::vector<int> array = std::vector<int>(kSkinCount, kDailyClaims);
        static constexpr auto jsonFields() {
            return std::tuple{eng::json::field("array", &ADIntArray::array)};
        }
    };
    struct CurTimeLongArray {
        std::vector<std::int64_t> array = std::vector<std::int64_t>(kSkinCount, 0);
        static constexpr auto jsonFields() {
            return std::tuple{eng::json::field("array", &CurTimeLongArray::array)};
        }
    };
    struct TargetLongArray {
        std::vector<std::int64_t> array = std::vector<std::int64_t>(kSkinCount, 0);
        static constexpr auto jsonFields() {
            return std::tuple{eng::json::field("array", &TargetLongArray::array)};
        }
    };

    float ceilingSSkin = 499.5f;  // skins 0 and 1
    float ceilingASkin = 499.5f;  // skin 2
    float ceilingBSkin = 499.5f;  // skin 3
    std::vector<int> cellAllSkin{500, 500, 500, 500};
    std::vector<float> mlPiecesSkin{0, 0, 0, 0};
    std::vector<float> spacing{0, 600, 700, 800, 900, 950, 994, 1000};
    std::vector<ADIntArray> ADCount{ADIntArray{}};
    std::vector<CurTimeLongArray> CurDownTime{CurTimeLongArray{}};
    std::vector<TargetLongArray> targetTimeArry{TargetLongArray{}};
    // The last box prize whose pieces this progress holds (see PendingPrize).
    std::int64_t prizeId = 0;

    static constexpr auto jsonFields() {
        using P = PiecesSkin60;
        return std::tuple{eng::json::field("ceilingSSkin", &P::ceilingSSkin),
                          eng::json::field("ceilingASkin", &P::ceilingASkin),
                          eng::json::field("ceilingBSkin", &P::ceilingBSkin),
                          eng::json::field("cellAllSkin", &P::cellAllSkin),
                          eng::json::field("mlPiecesSkin", &P::mlPiecesSkin),
                          eng::json::field("spacing", &P::spacing),
                          eng::json::field("ADCount", &P::ADCount),
                          eng::json::field("CurDownTime", &P::CurDownTime),
                          eng::json::field("targetTimeArry", &P::targetTimeArry),
                          eng::json::field("prizeId", &P::prizeId)};
    }

    // A box's pieces are stored with its dollars and points: in the same preference commit as
    // them goes this record, and it stays until "Skin.json" holds the pieces. The next start
    // completes a record the file does not hold yet (its id is above `prizeId`), so a kill at
    // any point neither loses nor doubles them.
    struct PendingPrize {
        std::int64_t id = 0;
        std::vector<PiecesInfo> pieces;
        static constexpr auto jsonFields() {
            return std::tuple{eng::json::field("id", &PendingPrize::id),
                              eng::json::field("pieces", &PendingPrize::pieces)};
        }
    };
    static constexpr const char* kPendingPrizeKey = "PendingPrize";
    static constexpr const char* kPrizeSeqKey = "PrizeSeq";

    // Stores the record of `pieces` (call it inside the prize's preference transaction).
    PendingPrize RecordPrize(std::vector<PiecesInfo> pieces) const;
    // Adds the record's pieces unless this progress holds them already; true when it added them.
    bool ApplyPrize(const PendingPrize& prize);
    // The stored record, if any (a damaged one is dropped with an error line).
    static std::optional<PendingPrize> StoredPrize();
    static void ClearPrize();
    // At start-up, after "Skin.json" is read: true when a stored prize was added now (then save
    // the file and ClearPrize()); a record the file already holds is cleared here.
    bool CompleteStoredPrize();

    // The draws of GetCount; replaceable for seeded runs and tests.
    static EconomyRandom random;

    // Weights of the draw results 0..5 for a skin holding `owned` of `total` pieces.
    static std::array<int, 6> AwardWeights(float owned, int total);

    // Pieces for one award to skin `pieceIndex` (a draw by how full the skin is). `gameType`
    // does not change the result.
    float GetCount(int gameType, int pieceIndex);
    PiecesInfo SelectMlPieces(int index, bool isSave);
    void SetSkinCount(int gameType, int pieceType, float count);
    // Complete: theme ml and pieces owned at least the skin's threshold.
    bool CheckCurSkin(int skinGameType65, int index) const;
    // Uses one ad claim and starts the five-minute cooldown from `nowMs`; nothing without claims.
    void SetDownTime(int gameType, int pieceType, std::int64_t nowMs);
    void SetDownTime(int gameType, int pieceType);  // from network time
    // Ad claims left today (0 for an unknown theme or skin).
    int ClaimsLeft(int gameType, int pieceType) const;
    // Every daily claim allowance back to five (the daily refresh).
    void ResetDailyClaims();

    // Brings what an old or damaged file held back to the shapes the code indexes: every per-skin
    // array to four entries (missing ones as in a fresh object) and at least one theme entry.
    void Repair();
};

// Remaining cooldown text of a skin card: whole minutes "m", seconds "s" ("4m59s").
std::string SkinCooldownText(std::int64_t remainingMs);
