#pragma once
// One withdrawal offer card on the diamond screen: what the player needs (dollars, a level or
// points), the progress towards it as a bar and a label, and the button that refuses with a
// tip, exchanges points for dollars on the spot, or hands a dollar or level offer to the order
// flow. The terms are template settings; the level offer can be used once per install.

#include <any>
#include <string>

#include "economy/RewardTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/ButtonHandlers.h"

namespace eng {
template <class T>
class Fields;
}

class DiamondInfo60 : public eng::Component {
public:
    static void describe(eng::Fields<DiamondInfo60>& f);

    GameType gameType = GameType::ML;
    Expend expend = Expend::None;
    int expendNum = 0;
    Produce produce = Produce::None;
    int produceNum = 0;
    eng::Ref<eng::Button> visitBtn;
    eng::Ref<eng::Node> currency, currencys, text;
    ConditionType conditionType = ConditionType::None;
    eng::Ref<eng::Text> progressText;
    int progressFullValue = 0;
    eng::Ref<eng::Node> progressBar;
    eng::Vec2 m_size, m_pos;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void Visit();
    void Change(const std::any& userData);
    void MaskTypeProgressBar(eng::Node* bar, float percent);
    void Init();

    // Where a bar of `width` sits for a progress `fraction` (kept within 0..1): a full bar at
    // 0, an empty one a whole width to the left.
    static float BarX(float fraction, float width);
    // The level the level offer asks for under the current A/B value.
    static int LevelTarget();
    // The A/B value "关卡提现开关".
    static float LevelVariant();

    std::string typeName() const override { return "DiamondInfo60"; }

private:
    eng::Routine FirstRefresh();
    void listen(bool on);

    ButtonHandlers handlers_;
    bool listening_ = false;
};
