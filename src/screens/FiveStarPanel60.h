#pragma once
// The rating prompt: five stars, then the store rating page or a feedback mail; always ends in
// the next level.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class FiveStarPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<FiveStarPanel60>& f);

    eng::Ref<eng::Node> maskImg;
    eng::Ref<eng::Button> closeBtn;
    eng::Ref<eng::Node> contentTra;
    eng::Ref<eng::Button> evaluateBtn, feedBookBtn;
    // In order; child 0 of each is its filled picture.
    std::vector<eng::Ref<eng::Button>> stars;
    eng::Ref<eng::Node> fingerRec;

    bool m_wait = false;     // the first close-button timer has been started
    bool m_click = false;    // the close-button timer after a star has been started
    bool m_isClick = false;  // a star has been pressed

    void OnEnter() override;
    void OnExit() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void OpenAni() override;
    void CloseAni() override;

    void DataDeal();
    void ClickStar(int index);
    void EvaluateUS();
    void FeedBook();
    void Close();

    std::string typeName() const override { return "FiveStarPanel60"; }

private:
    void showCloseAfter(float seconds, bool unlessStarred);
    void pointFinger();

    ButtonHandlers handlers_;
    bool closing_ = false;
};
