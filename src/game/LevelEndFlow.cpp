/*
 * Turns the answer of the level-end table into action. A finishing screen takes the shared facts,
 * adds its own and reports its step; the table names the next one, which is opened here, and a
 * screen that will not open falls through to the next level.
 */
#include "game/LevelEndFlow.h"

#include <string>

#include "economy/ABSwitch60.h"
#include "engine/log/Log.h"
#include "game/GameManager60.h"
#include "sdk/SDKManager.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"

namespace screens {

using levelend::Step;

// Reward, minimum reward, interval and box-opened keep their defaults here. After Emoji with the
// currency on, an unset reward passes as 0 >= 0 and leads to Settlement, so the caller must fill
// both amounts first.
levelend::Facts LevelEndFacts() {
    levelend::Facts f;
    const GameManager60* gm = GameManager60::Instance;
    if (gm) {
        f.level = gm->levelIndex;
        f.boxesOpened = gm->m_openTimer;
    }
    f.currencyOn = ABSwitch60::GameCurrencySwitch();
    f.boxSwitch = ABSwitch60::BoxSwitch();
    f.ratingSwitch = ABSwitch60::GuidanceScoreSwitch();
    f.rated = op::Get(op::keys::IsScore) != 0;
    return f;
}

namespace {

void nextLevel() {
    if (GameManager60::Instance) GameManager60::Instance->NextLevel();
}

bool open(PUITYPE60 kind) {
    PUIManager60* ui = PUIManager60::Instance;
    return ui && ui->OpenUI(kind);
}

}  // namespace

bool OpenLevelEndStep(Step step) {
    switch (step) {
        case Step::Emoji:
            return open(PUITYPE60::EmojiPanel60);
        case Step::Settlement:
            return open(PUITYPE60::SettlementPanel60);
        case Step::NoRewardSettlement:
            return open(PUITYPE60::NoRewardSettlementPanel60);
        case Step::Box:
            return open(PUITYPE60::BoxPanel60);
        case Step::GetAll:
            return open(PUITYPE60::GetAllPanel60);
        case Step::FiveStar:
            return open(PUITYPE60::FiveStarPanel60);
        case Step::Interstitial: {
            // Shown, filtered out or failed alike: the level moves on.
            auto then = [] { LevelEndStepDone(Step::Interstitial, levelend::Facts{}); };
            // The same callback serves both outcomes, so the chain goes on either way.
            SDKManager::OnAdClick(FullAdsType::abandonDouble, then, then);
            return true;
        }
        case Step::NextLevel:
            nextLevel();
            return true;
    }
    return false;
}

void GoToLevelEndStep(Step step) {
    // On false no screen was opened, so advancing here cannot skip one.
    if (OpenLevelEndStep(step)) return;
    eng::Log::warning("关卡结束：缺少界面 " + std::string(levelend::Name(step)) + "，直接进入下一关");
    nextLevel();
}

void LevelEndStepDone(Step finished, const levelend::Facts& facts) {
    GoToLevelEndStep(levelend::Next(finished, facts));
}

}  // namespace screens
