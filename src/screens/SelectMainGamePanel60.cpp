/*
 * Lets the player toggle reward games and turns the picks into three themes. Taps edit
 * gameTypeIndex in selection order, and refreshSubmit allows submitting only while it holds a
 * pick. Submit runs once: it derives the themes, hands them and their pictures to the award
 * object, then closes the panel and may open the welcome gift. A pointing finger appears after
 * five seconds if no game button has been tapped.
 */
#include "screens/SelectMainGamePanel60.h"

#include <algorithm>

#include "economy/AwardGameTypes60.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "game/ScreenFlow.h"
#include "state/PrefKey.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

void SelectMainGamePanel60::describe(eng::Fields<SelectMainGamePanel60>& f) {
    f.base<PUIBase60>();
    f.field("gameTypeBtns", &SelectMainGamePanel60::gameTypeBtns).required();
    f.field("submitBtn", &SelectMainGamePanel60::submitBtn).required();
    f.field("finger", &SelectMainGamePanel60::finger);
    f.field("selectLimit", &SelectMainGamePanel60::selectLimit);
}

// Picks {4} fill up to 4, 0, 1 and return {0, 4, 1}; picks {0, 2} fill up to 0, 2, 1 and return
// {2, 0, 1}. Picks past the third are ignored. At most two games are taken when a gap is filled,
// so the search through six candidates finds one and the result has three entries.
std::array<int, 3> SelectMainGamePanel60::ThemesFor(const std::vector<int>& picks) {
    std::vector<int> games;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < picks.size()) {
            games.push_back(picks[i]);
            continue;
        }
        for (int g = 0; g <= 5; ++g)
            if (std::find(games.begin(), games.end(), g) == games.end()) {
                games.push_back(g);
                break;
            }
    }
    std::swap(games[0], games[1]);
    return {games[0], games[1], games[2]};
}

eng::Node* SelectMainGamePanel60::hintOf(eng::Node* btn) {
    eng::Node* c = btn ? btn->child(0) : nullptr;
    return c ? c->child(1) : nullptr;
}

eng::Node* SelectMainGamePanel60::markOf(eng::Node* btn) {
    return btn ? btn->child(1) : nullptr;
}

void SelectMainGamePanel60::OnEnter() {
    PUIBase60::OnEnter();
    screens::SetActive(finger.get(), false);
    eng::Ref<SelectMainGamePanel60> self(this);
    Invoke(
        "finger",
        [self] {
            if (self) self->showFinger();
        },
        5.f);
    AddMonitor();
    refreshSubmit();
}

void SelectMainGamePanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void SelectMainGamePanel60::AddMonitor() {
    if (!handlers_.empty()) return;
    for (std::size_t i = 0; i < gameTypeBtns.size(); ++i) {
        // Copied into the handler by value, so each button keeps its own index after the loop has
        // moved on.
        const int index = static_cast<int>(i);
        handlers_.on(gameTypeBtns[i], this, [index](SelectMainGamePanel60& p) { p.SelectCurType(index); });
        pulse(hintOf(screens::NodeOf(gameTypeBtns[i])));
    }
    handlers_.on(submitBtn, this, &SelectMainGamePanel60::Submit);
}

void SelectMainGamePanel60::RemoveMonitor() {
    handlers_.clear();
}

void SelectMainGamePanel60::pulse(eng::Node* hint) {
    if (!hint) return;
    // One round lasts 2.3 seconds: 0.2 growing, 0.1 shrinking and 2 resting, repeated without end.
    eng::tween::sequence()
        .append(eng::tween::scale(hint, 1.1f, 0.2f).setEase(eng::Ease::OutBack, 2.f))
        .append(eng::tween::scale(hint, 0.9f, 0.1f))
        .appendInterval(2.f)
        .setLoops(-1)
        .setTarget(eng::Ref<eng::Object>(hint));
}

void SelectMainGamePanel60::showFinger() {
    // A tap made before the five seconds were up has raised clickTimer, and the finger then stays
    // hidden.
    if (clickTimer > 0 || !finger || gameTypeBtns.empty()) return;
    if (eng::Node* first = screens::NodeOf(gameTypeBtns.front())) {
        // Off the middle, as the diamond screen's tutorial points: the game's picture stays readable.
        finger->setPosition(first->position());
        // The local position is read after the world position is set, so the offset starts from
        // the button's place.
        const eng::Vec3 p = finger->localPosition();
        finger->setLocalPosition({p.x + 34, p.y - 26, p.z});
    }
    finger->setActive(true);
}

void SelectMainGamePanel60::refreshSubmit() {
    if (submitBtn) submitBtn->interactable = !gameTypeIndex.empty();
}

void SelectMainGamePanel60::SelectCurType(int index) {
    // Counts every tap, even one that changes no pick, and hides the finger on the first.
    if (clickTimer++ == 0) screens::SetActive(finger.get(), false);
    if (index < 0 || index >= static_cast<int>(gameTypeBtns.size())) return;
    eng::Node* btn = screens::NodeOf(gameTypeBtns[static_cast<std::size_t>(index)]);
    auto it = std::find(gameTypeIndex.begin(), gameTypeIndex.end(), index);
    if (it != gameTypeIndex.end()) {
        screens::Click("select");
        // Erasing keeps the order of the rest: 1, 3, 5 without 3 leaves 1, 5. That order matters
        // because ThemesFor works by position.
        gameTypeIndex.erase(it);
        screens::SetActive(hintOf(btn), true);
        screens::SetActive(markOf(btn), false);
    } else if (static_cast<int>(gameTypeIndex.size()) < selectLimit) {
        screens::Click("select");
        gameTypeIndex.push_back(index);
        screens::SetActive(hintOf(btn), false);
        screens::SetActive(markOf(btn), true);
    }
    refreshSubmit();
}

void SelectMainGamePanel60::Submit() {
    const int n = static_cast<int>(gameTypeIndex.size());
    if (submitted_ || n < 1 || n > selectLimit) return;
    submitted_ = true;
    screens::Click("submit");
    const std::array<int, 3> games = ThemesFor(gameTypeIndex);
    selectGames.assign(games.begin(), games.end());
    if (AwardGameTypes60* a = AwardGameTypes60::Instance) {
        a->GameIndex(games[0]);
        a->GameIndex1(games[1]);
        a->GameIndex2(games[2]);
        for (std::size_t k = 0; k < 3; ++k) {
            auto sprite =
                eng::Resources::load<eng::Sprite>("Skin/SkinTurn/" + std::to_string(games[k]) + "/0");
            // A picture that fails to load leaves its slot as it was. If only the third loads into
            // an empty list, the resize makes three slots and the first two stay null.
            if (!sprite) continue;
            if (a->skinModelSprites.size() <= k) a->skinModelSprites.resize(k + 1);
            a->skinModelSprites[k] = sprite;
        }
    }
    eng::Log::info("选择游戏:" + std::to_string(games[0]) + "," + std::to_string(games[1]) + "," +
                   std::to_string(games[2]));

    RemoveMonitor();
    eng::Ref<SelectMainGamePanel60> self(this);
    auto closed = [self] {
        if (!self || !PUIManager60::Instance) return;
        PUIManager60::Instance->CloseUI(self.get());
        // The welcome gift follows only on a first run: it replaces the balance with the starting
        // one, which would wipe what a player who already took it has earned since.
        if (op::Get(op::keys::FirstGreenGift) == 0)
            PUIManager60::Instance->OpenUI(PUITYPE60::FirstGuidancePanel60);
    };
    if (PUIAni60::Instance)
        PUIAni60::Instance->CloseAni2(node(), closed);
    else
        closed();
}
