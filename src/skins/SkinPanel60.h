#pragma once
// The skin screen: one page of skin cards per reward theme under a row of theme tabs and a
// header picture of the selected theme. It opens on the middle page (the player's main game);
// a tab slides the pages and swaps the header. The help button explains skin pieces.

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

class SkinPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<SkinPanel60>& f);

    static constexpr int kPages = 3;
    static constexpr int kFirstPage = 1;
    // Where the strip of pages stands for each tab.
    static constexpr float kPageX[kPages] = {750.f, 0.f, -750.f};
    // The theme slot (art of "GameIndex0".."GameIndex2") each page shows: the main game in the middle.
    static constexpr int kPageSlot[kPages] = {1, 0, 2};

    eng::Ref<eng::Node> maskImg;
    eng::Ref<eng::Button> closeBtn;  // optional
    eng::Ref<eng::Node> contentTra;
    eng::Ref<eng::Button> helpBtn;
    eng::Ref<eng::Node> canvasGroup;  // the panel's own group, taken on opening
    std::vector<eng::Ref<eng::Button>> mainBtn;
    std::vector<eng::Ref<eng::Node>> titleBtnTra;  // the highlight of each tab
    eng::Ref<eng::Node> moveTra;                   // its children: the pages, each with a canvas group
    eng::Ref<eng::Node> bgEffect;
    eng::Ref<eng::Image> topImg;
    std::vector<std::shared_ptr<eng::Sprite>> topSprites;

    int m_index = kFirstPage;  // the page shown

    void OnEnter() override;
    void OnExit() override;
    using PUIBase60::Init;
    void Init();
    void DataDeal();
    void OpenAni() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void CloseAni() override;
    void Explain();
    void MainBtn(int index);
    void AdaptiveNotchScreen();

    // The page node `i` of the strip.
    eng::Node* Page(int i) const;

    std::string typeName() const override { return "SkinPanel60"; }

private:
    void applyThemeArt();
    void selectTab(int index, float duration);

    ButtonHandlers handlers_;
    bool closing_ = false;
};
