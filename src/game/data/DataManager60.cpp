#include "game/data/DataManager60.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/Util.h"
#include "common/data/SaveSet.h"
#include "common/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "orders/OrderManager60.h"
#include "sdk/Sdk.h"
#include "state/PrefKey.h"
#include "state/StoredValues.h"

DataManager60* DataManager60::Instance = nullptr;

DataManager60::~DataManager60() {
    // Clears the pointer only if it still names this object, so destroying an older instance does
    // not unhook a newer one.
    if (Instance == this) Instance = nullptr;
}

void DataManager60::Awake() {
    Instance = this;
    if (!Localization::deviceLanguage)
        Localization::deviceLanguage = [] { return Sdk::GetSysLanguageCode(); };
    piecesSkin = PiecesSkin60{};
    if (FirstRun()) {
        FirstRun(false);
        return;
    }
    eng::Log::debug("SDKKKK:读取皮肤");
    LoadSkin();
    eng::Log::debug("SDKKKK:读取皮肤2");
    // A box prize whose pieces had not reached the file when the game stopped.
    DropDamagedPrize();
    if (piecesSkin.CompleteStoredPrize() && SaveSkin()) PiecesSkin60::ClearPrize();
}

bool DataManager60::PrizeInRange(const PiecesSkin60::PendingPrize& prize) {
    // A box hands out a few awards, each at most the largest piece count.
    constexpr std::size_t kMostAwards = 16;
    if (prize.id <= 0 || prize.pieces.size() > kMostAwards) return false;
    return std::all_of(prize.pieces.begin(), prize.pieces.end(), [](const PiecesSkin60::PiecesInfo& p) {
        return p.index >= 0 && p.index < PiecesSkin60::kSkinCount && std::isfinite(p.num) && p.num >= 0 &&
               p.num <= PiecesSkin60::pieceCountArry[0];
    });
}

void DataManager60::DropDamagedPrize() {
    const auto prize = PiecesSkin60::StoredPrize();
    if (!prize || PrizeInRange(*prize)) return;
    eng::Log::errorf("Stored \"{}\" is out of range ({}); dropped", PiecesSkin60::kPendingPrizeKey,
                     eng::Prefs::GetString(PiecesSkin60::kPendingPrizeKey));
    PiecesSkin60::ClearPrize();
}

int DataManager60::ClampCooldowns(PiecesSkin60& skin, std::int64_t nowMs) {
    int changed = 0;
    for (auto& list : skin.targetTimeArry)
        for (std::int64_t& target : list.array)
            if (target > nowMs + PiecesSkin60::kClaimCooldownMs) {
                eng::Log::errorf(
                    "Skin.json: a cooldown ends {} s from now, past its full length; it ends in {} s",
                    (target - nowMs) / 1000, PiecesSkin60::kClaimCooldownMs / 1000);
                target = nowMs + PiecesSkin60::kClaimCooldownMs;
                ++changed;
            }
    for (auto& list : skin.CurDownTime)
        for (std::int64_t& clock : list.array)
            if (clock > nowMs + op::state::kClockSlackMs) {
                eng::Log::errorf("Skin.json: a cooldown clock stands {} h ahead; set to now",
                                 (clock - nowMs) / 3600000);
                clock = nowMs;
                ++changed;
            }
    return changed;
}

void DataManager60::LoadSkin() {
    Util& files = Util::Instance();
    if (!files.IsFileExistInPersistentDataPath(kSkinFile)) return;
    try {
        piecesSkin = files.ReadFromPersistentData<PiecesSkin60>(kSkinFile);
        piecesSkin.Repair();
        // A clock that was ahead (or is now set back) must not stretch a cooldown.
        if (const std::int64_t now = Sdk::GetCurrentNtpTime(); now > 0) ClampCooldowns(piecesSkin, now);
    } catch (const op::DataFileError& e) {
        piecesSkin = PiecesSkin60{};
        const auto aside = SaveSet::MoveAsideCorrupt(files.GetFilePathOfPersistentDataPath(kSkinFile));
        eng::Log::errorf("Skin.json unreadable, moved aside to {}: {}", aside.string(), e.what());
    }
}

bool DataManager60::SaveSkin() {
    eng::Log::debug("SDKKKK:保存皮肤");
    bool saved = false;
    try {
        Util::Instance().WriteToPersistentData(kSkinFile, piecesSkin);
        eng::Log::debug("SDK>>>>>>65皮肤数据>>>保存成功！！");
        saved = true;
    } catch (const op::DataFileError& e) {
        eng::Log::errorf("Skin.json not saved: {}", e.what());
    }
    eng::Log::debug("SDKKKK:保存皮肤2");
    return saved;
}

void DataManager60::SetVerify() {
    if (OrderManager60::Instance) OrderManager60::Instance->PauseVerify();
}

void DataManager60::ResetVerify() {
    if (OrderManager60::Instance) OrderManager60::Instance->ResumeVerify();
}

void DataManager60::OnApplicationPause(bool paused) {
    if (!paused) {
        ResetVerify();
        return;
    }
    SaveSkin();
    SetVerify();
    if (OrderManager60::Instance) OrderManager60::Instance->Save();
    // A quiet point: the store's copy follows what this level cycle changed (a no-op when the
    // saves above already took it).
    eng::Prefs::Backup();
}

void DataManager60::OnApplicationQuit() {
    SaveSkin();
    SetVerify();
    if (OrderManager60::Instance) OrderManager60::Instance->Save();
    ResetVerify();
    eng::Prefs::Backup();
}

bool DataManager60::FirstRun() {
    return m_firstRun = op::Get(op::keys::FirstRun) == 1;
}
void DataManager60::FirstRun(bool value) {
    op::Set(op::keys::FirstRun, value ? 1 : 0);
}
int DataManager60::Level() {
    return m_level = op::Get(op::keys::Level);
}
void DataManager60::Level(int value) {
    op::Set(op::keys::Level, value);
}
bool DataManager60::Sound() {
    return m_sound = op::Get(op::keys::Sound) == 1;
}
void DataManager60::Sound(bool value) {
    op::Set(op::keys::Sound, value ? 1 : 0);
}
bool DataManager60::Music() {
    m_music = op::Get(op::keys::Music) == 1;
    // Reading the setting has a side effect: each call passes the value to the hook. The setter
    // does not, so a change is heard only after the next read.
    if (onMusic) onMusic(m_music);
    return m_music;
}
void DataManager60::Music(bool value) {
    op::Set(op::keys::Music, value ? 1 : 0);
}

// Another skin type or an index outside 0 to kSkinCount - 1 gives 0 instead of reading past the
// array.
float DataManager60::GetSkin(int _skinGameType, int _index) const {
    if (_skinGameType != static_cast<int>(SkinGameType60::ml) || _index < 0 ||
        _index >= PiecesSkin60::kSkinCount)
        return 0.f;
    return piecesSkin.mlPiecesSkin[static_cast<std::size_t>(_index)];
}
