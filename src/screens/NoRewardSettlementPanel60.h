#pragma once
// The level-end screen when the cash economy is off: a face, a counted level, one button on to
// the next level behind an interstitial.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class Sprite;
}  // namespace eng

class NoRewardSettlementPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<NoRewardSettlementPanel60>& f);

    eng::Ref<eng::Node> maskImg, contentTra, rotateLight;
    eng::Ref<eng::Button> getBtn;
    eng::Ref<eng::Node> emojiPar;
    eng::Ref<eng::Image> emojiImg;
    std::vector<std::shared_ptr<eng::Sprite>> emojiSprites;

    // The button may still be used.
    bool m_isAccounts = false;

    void OnEnter() override;
    void OnExit() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void OpenAni() override;
    void CloseAni() override;

    void Init();
    void DataDeal();
    void Get();
    void GetDebris();
    void Next() { CloseAni(); }

    // The face for this ending: any picture of the list but the last (a list of one keeps its
    // face); null for an empty list.
    static std::shared_ptr<eng::Sprite> DrawFace(const std::vector<std::shared_ptr<eng::Sprite>>& faces);

    std::string typeName() const override { return "NoRewardSettlementPanel60"; }

private:
    ButtonHandlers handlers_;
    // Set on the tap: an interstitial whose answer comes later must not let a second tap start
    // a second flow (two level advances).
    bool requested_ = false;
    bool closing_ = false;
};
