#include "game/GameManager60.h"

#include <cmath>
#include <memory>

#include "economy/Data60.h"
#include "engine/automation/Automation.h"
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/time/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "board/Hub.h"
#include "game/GameServices.h"
#include "game/ReadJsonDataManager.h"
#include "game/data/PrefKey.h"
#include "game/level/LevelCheck.h"
#include "game/level/LevelNumber.h"
#include "sdk/track/BuryPoint60.h"
#include "ui/PUIManager60.h"

GameManager60* GameManager60::Instance = nullptr;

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
    Instance = this;
    eng::DontDestroyOnLoad(node());
    for (const auto& p : InitTemplates()) {
        if (auto t = eng::Resources::load<eng::Template>(p)) t->instantiate(nullptr);
    }
    data60().levelIndexSource = [] {
        return GameManager60::Instance ? GameManager60::Instance->levelIndex : op::Get(op::keys::LevelIndex);
    };
    registerAutomation();
}

void GameManager60::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (Data60::Instance) Data60::Instance->levelIndexSource = nullptr;
}

void GameManager60::Start() {
    levelIndex = op::Get(op::keys::LevelIndex, levelIndex);
    // An ending interrupted by a kill is finished first: pay what was due, then advance.
    levelIndex = data60().RecoverInterruptedLevel(GameServices::get().gameCurrencyOn());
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
    btnClick = true;
    tipType = TipType::None;
    panelType = PanelType::Start;
    SetTopAct();
    // "Stage" back to idle and the level number advanced in one commit: a kill in between can
    // neither replay nor skip a level.
    levelIndex = data60().AdvanceLevel(levelIndex);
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
    eng::tween::localMoveX(mp, -away, 0.3f)
        .setEase(eng::Ease::InBack)
        .onComplete([self, away] {
            if (!self || !self->moveParent) return;
            eng::Node* m = self->moveParent.get();
            const eng::Vec3 p = m->localPosition();
            m->setLocalPosition({away, p.y, p.z});
            self->ClearLevelCycle();
        });
}

void GameManager60::ClearLevelCycle() {
    selectBlock.clear();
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
    ReadData(levelIndex);
    GetBlockColor();
    StarAct();
}

void GameManager60::TriggerShake(bool boo) {
    shake = boo ? 10 : 1;
    if (op::Get(op::keys::Shake) == 1) GameServices::get().vibrate(shake);
    eng::Log::info("触发震动！！");
}

void GameManager60::ScreenState() {
    GameServices::get().applyOrientation(op::Get(op::keys::ScreenRotation) != 0);
}

namespace {

const char* panelTypeName(PanelType t) {
    switch (t) {
        case PanelType::Start: return "Start";
        case PanelType::Game: return "Game";
        default: return "None";
    }
}

const char* tipTypeName(TipType t) {
    switch (t) {
        case TipType::Half: return "Half";
        case TipType::All: return "All";
        default: return "None";
    }
}

eng::automation::Json stateOf(const GameManager60& gm) {
    using eng::automation::Json;
    Json a;
    a["levelIndex"] = gm.levelIndex;
    a["panelType"] = panelTypeName(gm.panelType);
    a["isStart"] = gm.isStart;
    a["btnClick"] = gm.btnClick;
    a["tipType"] = tipTypeName(gm.tipType);
    Json path = Json::array();
    for (const auto& b : gm.selectBlock)
        if (b) path.push_back(b->blockId);
    a["path"] = path;
    a["level"] = {{"file", gm.fileNumber},         {"row", gm.dataMsg.row},
                  {"col", gm.dataMsg.col},         {"destIndex", gm.dataMsg.destIndex},
                  {"blockIndex", gm.dataMsg.blockIndex}, {"xOffset", gm.dataMsg.xOffset},
                  {"yOffset", gm.dataMsg.yOffset}};
    Json panels = Json::array();
    Json current = nullptr;
    if (auto* mgr = PUIManager60::Instance) {
        PUIBase60* cur = mgr->CurrentUI();
        for (int l = kPUILEVELTYPE60Count - 1; l >= 0; --l) {
            for (PUIBase60* p : mgr->Visible(static_cast<PUILEVELTYPE60>(l))) {
                const std::string kind = p->node() ? p->node()->name() : std::string(PUITYPE60Name(p->UIType));
                panels.push_back({{"kind", kind},
                                  {"layer", std::string(PUILEVELTYPE60Name(p->UILevelType))},
                                  {"current", p == cur}});
                if (p == cur) current = kind;
            }
        }
    }
    a["panels"] = panels;
    a["currentPanel"] = current;
    return a;
}

// The block of a cell id on the current board, or null.
eng::Node* blockOfCell(const GameManager60& gm, int id) {
    if (gm.blockOrigin) {
        if (auto* b = gm.blockOrigin->GetComponent<BlockInfo60>(); b && b->blockId == id) return gm.blockOrigin.get();
    }
    for (const auto& n : gm.blocks) {
        if (!n) continue;
        if (auto* b = n->GetComponent<BlockInfo60>(); b && b->blockId == id) return n.get();
    }
    return nullptr;
}

}  // namespace

void GameManager60::registerAutomation() {
    using eng::automation::Json;
    eng::Automation::setStateProvider([] {
        return GameManager60::Instance ? stateOf(*GameManager60::Instance) : Json::object();
    });
    eng::Automation::addCommand("cells", [](const Json& req, Json& answer) {
        using eng::automation::CommandError;
        auto* gm = GameManager60::Instance;
        auto* driver = eng::Automation::current();
        if (!gm || !driver) throw CommandError("no game is running");
        if (!req.contains("ids") || !req["ids"].is_array() || req["ids"].empty())
            throw CommandError("ids: expected a non-empty list of cell ids");
        std::vector<eng::Node*> nodes;
        for (const auto& v : req["ids"]) {
            if (!v.is_number_integer()) throw CommandError("ids: expected integers");
            eng::Node* n = blockOfCell(*gm, v.get<int>());
            if (!n) throw CommandError("no block for cell " + std::to_string(v.get<int>()));
            nodes.push_back(n);
        }
        Json hit = Json::array();
        for (const auto& p : driver->dragThrough(nodes)) hit.push_back(p);
        answer["hit"] = hit;
    });
}

// ---- joining and unjoining blocks

void GameManager60::CreationLine(eng::Vec3 origin, eng::Vec3 destination, BlockInfo60* originObj,
                                 BlockInfo60* destinationObj, int dir, bool isReal) {
    eng::Node* piece = nullptr;
    while (!piece && !cycleLine.empty()) {
        piece = cycleLine.front().get();
        cycleLine.erase(cycleLine.begin());
    }
    eng::Node* parent = isReal ? lineParent.get() : tipLineParent.get();
    if (piece) {
        piece->setParent(parent, false);
    } else {
        auto t = eng::Resources::load<eng::Template>("BlockPrefab/Line");
        if (!t) return;
        piece = t->instantiate(parent);
        if (!piece) return;
    }
    piece->setActive(true);
    piece->setAsLastSibling();
    eng::Color color = blockColor;
    color.a = isReal ? diaphaneity : tipDiaphaneity;

    piece->setLocalPosition(origin);
    piece->setLocalScale({1, 1, 1});
    eng::Vec2 d{destination.x - origin.x, destination.y - origin.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const float nx = len > 0 ? d.x / len : 0, ny = len > 0 ? d.y / len : 0;
    piece->setLocalRotationZ(nx * 90.f + ny * (ny * 90.f + 90.f));
    if (eng::Node* look = piece->child(0))
        for (auto* img : look->GetComponentsInChildren<eng::Image>(true)) img->color = color;

    eng::Node* hn = originObj ? (isReal ? originObj->point : originObj->blockTip).get() : nullptr;
    eng::Node* hp = destinationObj ? (isReal ? destinationObj->point : destinationObj->blockTip).get() : nullptr;
    for (eng::Node* h : {hn, hp}) {
        if (!h) continue;
        h->setActive(true);
        hub::tint(h, color);
    }
    hub::setAllFree(hn);
    if (dir >= 1 && dir <= 4) {
        hub::setSide(hn, hub::sideFacingPrevious(dir), true);
        hub::setSide(hp, hub::sideFacingNext(dir), true);
    }
    (isReal ? selectLine : tipSelectLine).emplace_back(piece);
}

void GameManager60::RemoveLine(int removeBlockIndex, int m_dir) {
    const int r = removeBlockIndex;
    if (r < 1 || r > static_cast<int>(selectLine.size())) return;
    eng::Ref<eng::Node> piece = selectLine[static_cast<std::size_t>(r - 1)];
    if (piece && cycleLineParent) piece->setParent(cycleLineParent.get(), false);
    if (m_dir >= 1 && m_dir <= 4 && r - 1 < static_cast<int>(selectBlock.size())) {
        BlockInfo60* b = selectBlock[static_cast<std::size_t>(r - 1)].get();
        eng::Node* h = b ? b->point.get() : nullptr;
        const int kept = hub::sideFacingPrevious(m_dir);
        // Free every corner off the kept side; on the start block the kept side stays as it is.
        const auto keep = hub::cornersOf(kept);
        for (int c = 0; c < 4; ++c) {
            const bool onKept = c == keep[0] || c == keep[1];
            if (!onKept) hub::setCorner(h, c, false);
            else if (r != 1) hub::setCorner(h, c, true);
        }
    }
    if (piece) cycleLine.push_back(piece);
    selectLine.erase(selectLine.begin() + (r - 1));
}

void GameManager60::DerminusRotate(BlockInfo60* obj, eng::Vec3 origin, eng::Vec3 destination) {
    if (m_gift) m_gift->setActive(false);
    isStart = false;
    tipType = TipType::None;
    if (eng::Node* face = obj ? obj->Face() : nullptr) {
        eng::Vec2 d{destination.x - origin.x, destination.y - origin.y};
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        const float nx = len > 0 ? d.x / len : 0, ny = len > 0 ? d.y / len : 0;
        eng::Ref<eng::Node> f(face);
        eng::Ref<GameManager60> self(this);
        eng::tween::localRotateZ(face, 360.f * (nx + ny), 1.f, eng::RotateMode::FastBeyond360)
            .setEase(eng::Ease::OutElastic)
            .onComplete([f, self] {
                if (f) f->setLocalRotationZ(0);
                if (self) self->titlePlan();
            });
    }
    emojiType = EmojiType::Happy;
    if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(PUITYPE60::EmojiPanel60);
    op::Set(op::keys::Stage, 1);
    if (levelIndex == 1) BuryPoint60::Instance().Introduction_End(1, "FirstLevel");
}
