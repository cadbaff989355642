#pragma once
// The game controller and shared blackboard: creates the long-lived managers, repairs an
// interrupted level ending from the stored "Stage", loads levels, picks the level colour and
// moves from one level to the next. Screens plug into the level flow through the hooks.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "economy/BoxInfo.h"
#include "economy/PiecesSkin60.h"
#include "economy/RewardTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/Hook.h"
#include "game/level/Hint.h"
#include "game/level/LevelDataMsg.h"
#include "game/level/PathState.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng
class BlockInfo60;  // the board's block; the manager holds blocks by reference only

enum class Mode { Game = 0, Edit = 1 };
enum class PanelType { None = 0, Start = 1, Game = 2 };
enum class EmojiType { Happy = 0, Sad = 1 };
enum class BtnType { Setting = 0, Return = 1 };

// The level palette.
struct BlockColor {
    static constexpr eng::Color qing{225 / 255.f, 50 / 255.f, 255 / 255.f, 1};
    static constexpr eng::Color minghuang{192 / 255.f, 55 / 255.f, 255 / 255.f, 1};
    static constexpr eng::Color zi{0 / 255.f, 175 / 255.f, 255 / 255.f, 1};
    static constexpr eng::Color lv{255 / 255.f, 182 / 255.f, 0 / 255.f, 1};
    static constexpr eng::Color lan{227 / 255.f, 0 / 255.f, 255 / 255.f, 1};
    static constexpr eng::Color palette[5] = {qing, minghuang, zi, lv, lan};
};

class GameManager60 : public eng::Component {
public:
    static void describe(eng::Fields<GameManager60>& f);
    static GameManager60* Instance;
    // The mode the program was started in (its command line); the scene's `mode` when unset.
    static std::optional<Mode> launchMode;

    // ---- configuration from the scene
    Mode mode = Mode::Game;
    eng::Ref<eng::Node> editManager;
    eng::Ref<eng::Node> cycleBlocksParent, cycleLineParent;
    eng::Ref<eng::Node> gift;  // template of the gift icon
    std::vector<eng::Ref<eng::Node>> testPanel;

    // ---- level and board state
    int levelIndex = 1;
    int totalLevel = 650;
    int circulationStart = 100;
    std::string path;
    int fileNumber = 0;  // the file actually loaded
    LevelDataMsg dataMsg;
    int row = 6, col = 6;
    eng::Color blockColor = BlockColor::qing;
    float diaphaneity = 0.8f;
    float tipDiaphaneity = 0.1f;
    // The rules of the drawn path; selectBlock holds its blocks in the same order.
    op::level::PathState pathState;
    std::vector<eng::Ref<BlockInfo60>> selectBlock;
    std::vector<eng::Ref<eng::Node>> selectLine;
    std::vector<eng::Ref<eng::Node>> tipSelectLine;
    // The cells each hint piece joins (its block, the other end), in step with tipSelectLine.
    std::vector<std::pair<int, int>> tipSelectCells;
    std::vector<eng::Ref<eng::Node>> blocks;
    eng::Ref<eng::Node> blockOrigin;
    std::vector<eng::Ref<eng::Node>> cycleBlocks, cycleLine;
    eng::Ref<eng::Node> blockParent, lineParent, tipLineParent, moveParent;

    // ---- flow flags and counters
    bool isStart = false;
    bool btnClick = false;
    bool firstSlider = false;
    PanelType panelType = PanelType::None;
    EmojiType emojiType = EmojiType::Happy;
    TipType tipType = TipType::None;
    int tipCount = 0;
    int shake = 0;

    // ---- values held for other screens
    ::CashOutMode cashOutMode = ::CashOutMode::广告;
    ::CashOutMode CashOutMode() const { return cashOutMode; }
    void CashOutMode(::CashOutMode m) { cashOutMode = m; }
    int V_Multi() const { return cashOutMode != ::CashOutMode::广告 ? 12 : 1; }
    float billBasic = 0;
    std::vector<BoxInfo> m_boxs;  // the prize sets of the open treasure-box screen
    int boxIndex = 0;
    int m_openTimer = 0;
    GameType gameType = GameType::ML;
    int gameMoney = 0;
    ConditionType conditionType = ConditionType::None;
    std::vector<eng::Ref<eng::Node>> ordersPos;
    int inquiryType = 0, inquiryIndex = 0;
    eng::Vec3 inquiryPos;
    Hook<> inquiryAct;
    eng::Ref<eng::Node> targetMoney, targetAmazon, targetDebris, titleBill, titleTra, firstMask, firstFinger;
    eng::Ref<eng::Node> m_gift;

    // ---- hooks
    Hook<> StarAct, SetTopAct, TitleAct, titlePlan, titlePlanInit, nextAct, SadToHappy;
    Hook<FlyObj, float, const PiecesSkin60::PiecesInfo*, float, float, bool> flyAct;
    Hook<BtnType, std::function<void()>> titleReturnAct;
    Hook<bool> gameCurrencyAct;
    Hook<> balanceAct;  // the stored balances changed outside a reward flow: the title bar re-reads them
    Hook<InsufficientType, eng::Node*> insufficientAct;  // the pressed button, or null
    Hook<InsufficientType, eng::Node*, int, int> productAct;
    Hook<FlyObj, float, float, float> exchangeRoll;
    // The board's half of a hint (installed by the board): play the cut back of the path to the
    // start block, and draw one solution step as a faint piece.
    Hook<const op::level::PathStep&> tipCutBackAct;
    Hook<int> tipStepAct;

    // ---- what other screens ask of the hooks' owners (the only way to call a hook from outside)
    void RebuildBoard() { StarAct(); }      // the board built and slid in again for the current level
    void SwitchTitleTop() { SetTopAct(); }  // the title bar's layout follows `panelType`
    void ShowLevelPlan() { titlePlan(); }   // a solved level's spin has ended: the title bar's win
    void FlyToTitle(FlyObj obj, float value, const PiecesSkin60::PiecesInfo* pieces, float timer, float pause,
                    bool isBuryPoint) {
        flyAct(obj, value, pieces, timer, pause, isBuryPoint);
    }
    void ApplyCurrencySwitch(bool on) { gameCurrencyAct(on); }
    void BalancesChanged() { balanceAct(); }
    void ShowInsufficient(InsufficientType type, eng::Node* pressed) { insufficientAct(type, pressed); }
    void ShowProduct(InsufficientType type, eng::Node* origin, int expend, int product) {
        productAct(type, origin, expend, product);
    }
    void RollExchange(FlyObj obj, float value, float timer, float pause) {
        exchangeRoll(obj, value, timer, pause);
    }
    void CutBackForHint(const op::level::PathStep& step) { tipCutBackAct(step); }
    void DrawHintStep(int k) { tipStepAct(k); }
    void InquiryDone() { inquiryAct(); }

    // ---- lifecycle
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- level flow
    void StarGame();
    // Loads the level; a missing or broken file is skipped for the next sound one.
    void ReadData(int levelId);
    void GetBlockColor();
    void NextLevel();
    // Seconds between two tries of a level advance that could not be stored.
    static constexpr float kAdvanceRetrySeconds = 2.f;
    void EndMovePanel();
    void ClearLevelCycle();
    // Empties the drawn path and sets its rules to `dataMsg`; the board selects the start next.
    void ResetPath();
    void TriggerShake(bool boo);
    void ScreenState();

    std::string typeName() const override { return "GameManager60"; }

    // The start-up templates, in creation order.
    static const std::vector<std::string>& InitTemplates();

private:
    bool loadLevelFile(int fileNo);
};
