#include "game/data/DataManager60.h"

#include <filesystem>

#include "common/Util.h"
#include "common/data/SaveSet.h"
#include "common/localization/Localization.h"
#include "engine/log/Log.h"
#include "orders/OrderManager60.h"
#include "sdk/Sdk.h"
#include "state/PrefKey.h"

DataManager60* DataManager60::Instance = nullptr;

DataManager60::~DataManager60() {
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
    if (piecesSkin.CompleteStoredPrize() && SaveSkin()) PiecesSkin60::ClearPrize();
}

void DataManager60::LoadSkin() {
    Util& files = Util::Instance();
    if (!files.IsFileExistInPersistentDataPath(kSkinFile)) return;
    try {
        piecesSkin = files.ReadFromPersistentData<PiecesSkin60>(kSkinFile);
        piecesSkin.Repair();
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
}

void DataManager60::OnApplicationQuit() {
    SaveSkin();
    SetVerify();
    if (OrderManager60::Instance) OrderManager60::Instance->Save();
    ResetVerify();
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
    if (onMusic) onMusic(m_music);
    return m_music;
}
void DataManager60::Music(bool value) {
    op::Set(op::keys::Music, value ? 1 : 0);
}

float DataManager60::GetSkin(int _skinGameType, int _index) const {
    if (_skinGameType != static_cast<int>(SkinGameType60::ml) || _index < 0 ||
        _index >= PiecesSkin60::kSkinCount)
        return 0.f;
    return piecesSkin.mlPiecesSkin[static_cast<std::size_t>(_index)];
}
