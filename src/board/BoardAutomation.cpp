#include "board/BoardAutomation.h"

#include <string>
#include <vector>

#include "board/BlockInfo60.h"
#include "board/KeyPath60.h"
#include "engine/automation/Automation.h"
#include "engine/core/Node.h"
#include "engine/ui/Selectable.h"
#include "game/GameManager60.h"
#include "ui/PUIManager60.h"
#include "ui/PanelFocus60.h"

namespace {

const char* panelTypeName(PanelType t) {
    switch (t) {
        case PanelType::Start:
            return "Start";
        case PanelType::Game:
            return "Game";
        default:
            return "None";
    }
}

const char* tipTypeName(TipType t) {
    switch (t) {
        case TipType::Half:
            return "Half";
        case TipType::All:
            return "All";
        default:
            return "None";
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
    Json tips = Json::array();
    for (const auto& [block, other] : gm.tipSelectCells) tips.push_back(Json::array({block, other}));
    a["tipLines"] = tips;
    a["level"] = {{"file", gm.fileNumber},
                  {"row", gm.dataMsg.row},
                  {"col", gm.dataMsg.col},
                  {"destIndex", gm.dataMsg.destIndex},
                  {"blockIndex", gm.dataMsg.blockIndex},
                  {"xOffset", gm.dataMsg.xOffset},
                  {"yOffset", gm.dataMsg.yOffset}};
    Json panels = Json::array();
    Json current = nullptr;
    if (auto* mgr = PUIManager60::Instance) {
        PUIBase60* cur = mgr->CurrentUI();
        for (int l = kPUILEVELTYPE60Count - 1; l >= 0; --l) {
            for (PUIBase60* p : mgr->Visible(static_cast<PUILEVELTYPE60>(l))) {
                const std::string kind =
                    p->node() ? p->node()->name() : std::string(PUITYPE60Name(p->UIType));
                panels.push_back({{"kind", kind},
                                  {"layer", std::string(PUILEVELTYPE60Name(p->UILevelType))},
                                  {"current", p == cur}});
                if (p == cur) current = kind;
            }
        }
    }
    a["panels"] = panels;
    a["currentPanel"] = current;
    const eng::Button* focused = focus::PanelFocus60::Instance().Focused();
    a["focus"] = focused && focused->node() ? Json(focused->node()->path()) : Json();
    return a;
}

}  // namespace

void RegisterBoardAutomation() {
    using eng::automation::Json;
    eng::Automation::setStateProvider(
        [] { return GameManager60::Instance ? stateOf(*GameManager60::Instance) : Json::object(); });
    eng::Automation::addCommand("cells", [](const Json& req, Json& answer) {
        using eng::automation::CommandError;
        auto* gm = GameManager60::Instance;
        auto* driver = eng::Automation::current();
        if (!gm || !driver) throw CommandError("no game is running");
        if (!req.contains("ids") || !req["ids"].is_array() || req["ids"].empty())
            throw CommandError("ids: expected a non-empty list of cell ids");
        // A drag over a 6 x 6 board, back and forth, is far shorter than this.
        constexpr std::size_t kMaxIds = 256;
        if (req["ids"].size() > kMaxIds)
            throw CommandError("ids: at most " + std::to_string(kMaxIds) + " cells in one drag");
        std::vector<eng::Node*> nodes;
        for (const auto& v : req["ids"]) {
            if (!v.is_number_integer()) throw CommandError("ids: expected integers");
            BlockInfo60* b = keypath::BlockOfCell(*gm, v.get<int>());
            eng::Node* n = b ? b->node() : nullptr;
            if (!n) throw CommandError("no block for cell " + std::to_string(v.get<int>()));
            nodes.push_back(n);
        }
        Json hit = Json::array();
        for (const auto& p : driver->dragThrough(nodes)) hit.push_back(p);
        answer["hit"] = hit;
    });
}
