#pragma once
// The loading screen: the start-up progress bar, the consent line with its links and tick box,
// and the decision what follows once the bar is full (the consent pop-up or play).

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class Sprite;
}  // namespace eng

class LoadPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<LoadPanel60>& f);

    eng::Ref<eng::Node> progressBar;  // the bar's fill, moved horizontally
    eng::Ref<eng::Text> progressText;
    eng::Ref<eng::Node> barPeak;
    eng::Ref<eng::Button> agreementBtn;  // first child: the tick
    eng::Ref<eng::Node> firstAgreement;  // second child: the consent label
    eng::Ref<eng::Node> afterAgreement;  // first child: the consent label
    eng::Ref<eng::Node> firstObj;

    void OnEnter() override;
    void OpenAni() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void OnExit() override;

    void DataDeal();
    // The tick box: flips "Agreement" and the tick.
    void Agreement();
    // The bar is full.
    void LoadingComplete();
    void OnClickHy(const eng::LinkInfo& node);

    // The consent label in use (returning or first-run group).
    eng::Text* ConsentLabel() const;

    // Consent label font size for a language and run; 0 keeps the template's size.
    static int ConsentFontSize(std::string_view language, bool firstRun);

    std::string typeName() const override { return "LoadPanel60"; }

private:
    eng::UIEvent<>::Id agreementId_ = 0;
    eng::UIEvent<const eng::LinkInfo&>::Id firstLinkId_ = 0, afterLinkId_ = 0;
    bool monitored_ = false;
};
