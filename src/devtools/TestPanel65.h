#pragma once
// The developer panel of the game scene (not a panel kind): buttons and entry fields that
// override the remote A/B values locally, set the balances, jump between levels, cycle the
// language and show the last raw reward share. Hidden until the settings menu's developer mode
// shows it; it comes into being the first time it is shown, and creating it changes nothing
// stored. Every button shows its state in the text of its first child.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/ButtonHandlers.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class TestPanel65 : public eng::Component {
public:
    static void describe(eng::Fields<TestPanel65>& f);
    static TestPanel65* Instance;  // set on creation, cleared when it goes

    eng::Ref<eng::Button> nextBtn, guidanceScoreAB, guidanceScoreAdjust, netGainAB, netGainAdjust, boxAB,
        boxAdjust, boxIntervalAB, lowestAB, baseAB, floatAB, leastAB, languageAB, adSwitch, cashSwitchBtn,
        cashStateBtn;
    eng::Ref<eng::InputField> moneyField, amazonField, jumpLevelField, boxIntervalIndex, lowestFiled,
        baseFiled, floatFiled, leastFiled;
    eng::Ref<eng::Text> outPutBtn, outPutMulti;
    // Layout only: a button that folds the controls away (the board stays playable) and the
    // node it folds; both may be absent.
    eng::Ref<eng::Button> foldBtn;
    eng::Ref<eng::Node> content;
    // Opens the game selection, which no flow of the game opens by itself.
    eng::Ref<eng::Button> selectGameBtn;

    TestPanel65() = default;
    TestPanel65(const TestPanel65&) = default;
    ~TestPanel65() override;

    void Awake() override;
    void OnDestroy() override;

    // The handlers of the controls.
    void GuidanceScoreAB();
    void GuidanceScoreAdjust();
    void NetGainAB();
    void NetGainAdjust();
    void BoxAB();
    void BoxAdjust();
    void BoxIntervalAB();
    void BoxIntervalEdit(const std::string& text);
    void TuningAB(std::size_t which);
    void TuningEdit(std::size_t which, const std::string& text);
    void AdSwitch();
    void CashSwitch();
    void CashState();
    void LanguageAB();
    void Next();
    void JumpLevel(const std::string& text);
    void MoneyEdit(const std::string& text);
    void AmazonEdit(const std::string& text);
    void Fold();
    void SelectGame();

    // Shows the last raw share and its damping factor.
    void OutPut(float _output, float _outputMulti);

    // Re-reads every label from the stored and remote values.
    void Refresh();

    std::string typeName() const override { return "TestPanel65"; }

private:
    void Init();
    void ShowLanguage();
    void editHandler(const eng::Ref<eng::InputField>& field, void (TestPanel65::*fn)(const std::string&));
    void editHandler(const eng::Ref<eng::InputField>& field, std::size_t tuning);

    // The end-of-edit handlers; a copy registers its own.
    struct Edits {
        Edits() = default;
        Edits(const Edits&) {}
        Edits& operator=(const Edits&) = delete;
        std::vector<eng::Connection> list;
    };

    ButtonHandlers handlers_;
    Edits edits_;
};
