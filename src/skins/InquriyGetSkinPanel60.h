#pragma once
// The claim dialog of a skin card: how many pieces one claim gives (drawn once, when it opens)
// and a rewarded ad that grants exactly them. A granted claim adds the pieces, saves them at
// once, starts the card's cooldown and flies the card back to it; a refused ad leaves the dialog
// open, cancelling grants nothing.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "sdk/ads/AdsManager.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class InquriyGetSkinPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<InquriyGetSkinPanel60>& f);

    eng::Ref<eng::Node> maskImg, titleTra;
    eng::Ref<eng::Text> titleText, antiTitleText;
    eng::Ref<eng::Button> confirmBtn, cancelBtn;
    eng::Ref<eng::Image> ShowImg;
    eng::Ref<eng::Node> debrisTra;
    eng::Ref<eng::Text> debrisText;
    eng::Ref<eng::Node> returnCard, rotateLight;
    eng::Ref<eng::Node> canvasGroup;  // the first child: everything that fades on closing
    // "Could not save…": shown while a watched-ad claim cannot be stored; confirming again
    // retries the save without a new ad.
    eng::Ref<eng::Node> saveFailed;

    float m_getNum = 0;
    bool isCofirm = false;

    using PUIBase60::Init;
    void OnEnter() override;
    void OnExit() override;
    void OnDestroy() override;
    void Init();
    void DataDeal();
    void OpenAni() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void Confirm();
    void Cancel();
    void CloseAni() override;
    void RotateLight();

    std::string typeName() const override { return "InquriyGetSkinPanel60"; }

private:
    eng::Routine OpenRoutine();
    void Grant();
    void FlyBack();
    void Close();

    ButtonHandlers handlers_;
    bool closing_ = false;
    bool asking_ = false;  // an ad request is waiting for its answer
    bool owed_ = false;    // the ad was watched but its claim not yet stored
};
