#include "game/GameManager60.h"

#include <memory>

#include "economy/Data60.h"
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/time/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Screen.h"
#include "game/GameServices.h"
#include "game/ReadJsonDataManager.h"
#include "game/StartupCheck60.h"
#include "game/level/LevelCheck.h"
#include "game/level/LevelNumber.h"
#include "sdk/BuryPoint60.h"
#include "sdk/Sdk.h"
#include "state/PrefKey.h"
#include "state/SaveSetShape.h"
#include "state/StoredValues.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

GameManager60* GameManager60::Instance = nullptr;
std::optional<Mode> GameManager60::launchMode;

namespace {
// Used when nothing else has created the reward calculator yet.
std::unique_ptr<Data60> g_ownData;

Data60& data60() {
    if (!Data60::Instance) {
        g_ownData.reset();
        g_ownData = std::make_unique<Data60>();
    }
    return *Data60::Instance;
}
}  // namespace

void GameManager60::describe(eng::Fields<GameManager60>& f) {
    f.field("mode", &GameManager60::mode);
    f.field("editManager", &GameManager60::editManager);
    f.field("cycleBlocksParent", &GameManager60::cycleBlocksParent);
    f.field("cycleLineParent", &GameManager60::cycleLineParent);
    f.field("gift", &GameManager60::gift);
    f.field("testPanel", &GameManager60::testPanel);
    f.field("levelIndex", &GameManager60::levelIndex);
    f.field("totalLevel", &GameManager60::totalLevel);
    f.field("circulationStart", &GameManager60::circulationStart);
    f.field("diaphaneity", &GameManager60::diaphaneity);
    f.field("tipDiaphaneity", &GameManager60::tipDiaphaneity);
}

const std::vector<std::string>& GameManager60::InitTemplates() {
    static const std::vector<std::string> k = {"Init/DataManager65", "Init/LogicManager65", "Init/PUIAni65",
                                               "Init/AudioManager65", "Init/AdaptiveScreen65"};
    return k;
}

void GameManager60::Awake() {
    // Before any service reads a balance or the level: rows the private files prove come back,
    // and damaged stored values become safe ones, against the game's own clock.
    op::state::RestoreProvenRows();
    const std::int64_t now = Sdk::GetCurrentNtpTime();
    op::state::ValidateStoredState(now > 0 ? std::optional<std::int64_t>(now) : std::nullopt);
    Instance = this;
    if (launchMode) mode = *launchMode;
    eng::DontDestroyOnLoad(node());
    for (const auto& p : InitTemplates()) {
        if (auto t = eng::Resources::load<eng::Template>(p)) t->instantiate(nullptr);
    }
    PUIAni60::currentLevel = [] { return GameManager60::Instance ? GameManager60::Instance->levelIndex : 0; };
    data60().levelIndexSource = [] {
        return GameManager60::Instance ? GameManager60::Instance->levelIndex : op::Get(op::keys::LevelIndex);
    };
    if (auto& attach = GameServices::get().attachAutomation) attach();
}

void GameManager60::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
        PUIAni60::currentLevel = nullptr;
    }
    if (Data60::Instance) Data60::Instance->levelIndexSource = nullptr;
}

void GameManager60::Start() {
    levelIndex = op::Get(op::keys::LevelIndex, levelIndex);
    // An ending interrupted by a kill is finished first: pay what was due, then advance.
    const auto recovered = data60().RecoverInterruptedLevel(GameServices::get().gameCurrencyOn());
    if (!recovered) {
        // What the last run earned is still owed; playing on now would lose it. The screen
        // replaces this scene, so it comes after this start call has returned.
        eng::tween::delayedCall(0.f, [] { startup::ShowCannotSave(); });
        return;
    }
    levelIndex = *recovered;
    levelIndex = op::Get(op::keys::LevelIndex, levelIndex) + (op::Get(op::keys::SettlementJump) == 1 ? 1 : 0);
    tipCount = op::Get(op::keys::TipCount, tipCount);
    if (mode == Mode::Edit) {
        if (editManager) editManager->setActive(true);
    } else {
        if (editManager) editManager->setActive(false);
        PUIManager60* ui = PUIManager60::Instance;
        if (ui && !ui->OpenUI(PUITYPE60::LoadPanel60)) {
            // A build without the loading screen still plays: open the board directly.
            eng::Log::warning("没有加载界面，直接进入游戏");
            ui->OpenUI(PUITYPE60::GamePanel60);
            ui->OpenUI(PUITYPE60::TitlePanel60);
            StarGame();
        }
    }
    ScreenState();
}

void GameManager60::StarGame() {
    TitleAct();
    ReadData(levelIndex);
    GetBlockColor();
    StarAct();
}

bool GameManager60::loadLevelFile(int fileNo) {
    path = op::level::levelResourcePath(fileNo);
    const std::string text = ReadJsonDataManager::Instance().getTextForStreamingAssets(path);
    if (text.empty()) return false;
    LevelDataMsg msg;
    const auto report = op::level::parseLevel(text, msg);
    if (!report.ok()) {
        eng::Log::errorf("关卡文件无法解析：{}", path);
        return false;
    }
    const auto problems = op::level::checkLevel(msg);
    if (!problems.empty()) {
        eng::Log::errorf("关卡文件不合规：{}：{}", path, problems.front());
        return false;
    }
    dataMsg = msg;
    fileNumber = fileNo;
    return true;
}

void GameManager60::ReadData(int levelId) {
    // No backup here: a level start must not wait for two syncs. The store's copy is taken
    // after every private save and when the game pauses or quits (DataManager60).
    titlePlanInit();
    GameServices::get().refreshDaily();
    BuryPoint60::Instance().game_start(levelId, op::Get(op::keys::TodayReels));
    int fileNo = op::level::levelFileNumber(levelId, totalLevel, circulationStart);
    eng::Log::info("实际关卡" + std::to_string(fileNo));
    // A file that is missing or broken would leave an unplayable board: take the next sound
    // file of the cycle instead.
    for (int tries = 0; tries < totalLevel; ++tries) {
        if (loadLevelFile(fileNo)) return;
        fileNo = fileNo >= totalLevel ? circulationStart : fileNo + 1;
        eng::Log::errorf("改为读取关卡文件 {}", fileNo);
    }
    eng::Log::error("没有可用的关卡文件");
    dataMsg = LevelDataMsg{};
    fileNumber = 0;
}

void GameManager60::GetBlockColor() {
    const int i = eng::Random::range(0, 5);
    blockColor = BlockColor::palette[i];
    static const char* kNames[] = {"qing", "minghuang", "zi", "lv", "lan"};
    eng::Log::info(std::string("方块选色：") + kNames[i]);
}

void GameManager60::NextLevel() {
    // "Stage" back to idle and the level number advanced in one commit: a kill in between can
    // neither replay nor skip a level. Until it is stored the finished level stays on screen.
    const auto next = data60().AdvanceLevel(levelIndex);
    if (!next) {
        eng::Log::errorf("下一关无法保存，{} 秒后重试", kAdvanceRetrySeconds);
        eng::Ref<GameManager60> self(this);
        eng::tween::delayedCall(
            kAdvanceRetrySeconds,
            [self] {
                if (self) self->NextLevel();
            },
            eng::Ref<eng::Object>(this));
        return;
    }
    btnClick = true;
    tipType = TipType::None;
    panelType = PanelType::Start;
    SetTopAct();
    levelIndex = *next;
    TitleAct();
    EndMovePanel();
}

void GameManager60::EndMovePanel() {
    eng::Node* mp = moveParent.get();
    if (!mp) {
        ClearLevelCycle();
        return;
    }
    const float away = mp->width() * 0.5f + eng::Screen::width();
    eng::Ref<GameManager60> self(this);
    eng::tween::localMoveX(mp, -away, 0.3f).setEase(eng::Ease::InBack).onComplete([self, away] {
        if (!self || !self->moveParent) return;
        eng::Node* m = self->moveParent.get();
        const eng::Vec3 p = m->localPosition();
        m->setLocalPosition({away, p.y, p.z});
        self->ClearLevelCycle();
    });
}

void GameManager60::ClearLevelCycle() {
    ResetPath();
    for (auto& b : blocks) {
        if (!b) continue;
        if (cycleBlocksParent) b->setParent(cycleBlocksParent.get(), false);
        cycleBlocks.push_back(b);
    }
    blocks.clear();
    for (auto* list : {&selectLine, &tipSelectLine}) {
        for (auto& l : *list) {
            if (!l) continue;
            if (cycleLineParent) l->setParent(cycleLineParent.get(), false);
            cycleLine.push_back(l);
        }
        list->clear();
    }
    tipSelectCells.clear();
    ReadData(levelIndex);
    GetBlockColor();
    StarAct();
}

void GameManager60::ResetPath() {
    selectBlock.clear();
    pathState = op::level::PathState(dataMsg);
}

void GameManager60::TriggerShake(bool boo) {
    shake = boo ? 10 : 1;
    if (op::Get(op::keys::Shake) == 1) GameServices::get().vibrate(shake);
    eng::Log::info("触发震动！！");
}

void GameManager60::ScreenState() {
    GameServices::get().applyOrientation(op::Get(op::keys::ScreenRotation) != 0);
}
