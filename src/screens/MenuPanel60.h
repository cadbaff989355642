#pragma once
// The settings pop-up: music, sound, vibration and emoji toggles with their pictures, the
// larger-text and reduced-motion switches, links to the privacy policy, the terms and a contact
// address, and a hidden developer mode entered by pressing the toggles in the order of the
// developer code.

#include <array>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
class Sprite;
}  // namespace eng

class MenuPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<MenuPanel60>& f);

    eng::Ref<eng::Node> maskImg;
    eng::Ref<eng::Button> closeBtn;  // may be absent
    eng::Ref<eng::Node> contentTra;
    eng::Ref<eng::Button> emojiBtn, shakeBtn, musicBtn, soundBtn;
    // Picture 0 = off, picture 1 = on.
    std::vector<std::shared_ptr<eng::Sprite>> emojiSprites, shakeSprites, musicSprites, soundSprites;
    eng::Ref<eng::Button> intimityBtn, clauseBtn, informBtn;
    eng::Ref<eng::Button> largeTextBtn, motionBtn;            // may be absent
    std::vector<std::shared_ptr<eng::Sprite>> switchSprites;  // 0 = off, 1 = on

    MenuPanel60();

    void OnEnter() override;
    void OpenAni() override;
    void AddMonitor() override;
    void RemoveMonitor() override;
    void CloseAni() override;
    void OnExit() override;
    // Keys start on the first toggle: a settings screen has no action of its own to confirm.
    eng::Button* DefaultButton() override { return musicBtn.get(); }

    void DataDeal();
    void Music();
    void Shake();
    void Sound();
    void Emoji();
    void LargeText();
    void Motion();
    void Intimity();
    void Clause();
    void Inform();
    void Close();

    // Stores 1 when the key holds less than 1 (default 1), else 0; returns the new value.
    static int ToggleKey(std::string_view key);
    // The developer code of this build.
    static const char* DevCode();

    const std::string& input() const { return m_input; }

    std::string typeName() const override { return "MenuPanel60"; }

private:
    void press(char digit);
    void refresh(eng::Button* btn, const std::vector<std::shared_ptr<eng::Sprite>>& sprites,
                 std::string_view key, int fallback = 1);

    std::string m_input;
    std::string m_password;
    ButtonHandlers handlers_;
    bool closing_ = false;
};
