#pragma once
// A dollar reward with a progress bar towards the dollar ceiling; the bills fly to the title bar.
// No flow of the game opens it; opened by kind it pays what it shows.

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class Text;
}  // namespace eng

class GetUsdPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<GetUsdPanel60>& f);

    eng::Ref<eng::Button> confirmBtn;
    eng::Ref<eng::Node> rotateLight;
    eng::Ref<eng::Text> progressBarText;
    eng::Ref<eng::Node> progressBar;
    eng::Ref<eng::Text> getTimeText;
    float getTimeNum = 0;
    eng::Ref<eng::Node> flyHides, flyTra, bg, mask, effect, flyEffect;
    // "Could not save…": shown while the dollars cannot be stored; the button tries again.
    eng::Ref<eng::Node> saveFailed;

    // x of the bar for a balance before and after the reward: full (0) past the ceiling.
    static float BarX(float barWidth, float money, float reward, float limit);

    void OnEnter() override;
    void OnExit() override;
    void Init(const std::vector<std::any>& param) override;
    void CloseAni() override;
    void Confirm();
    void RotateLight();

    std::string typeName() const override { return "GetUsdPanel60"; }

private:
    void prepare();
    ButtonHandlers handlers_;
    bool prepared_ = false;
    bool paid_ = false;
};
