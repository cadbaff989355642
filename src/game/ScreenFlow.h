#pragma once
// What the screens share: localized texts ready for display, the link titles of the consent
// texts, the step from consent into play, sounds, and null-safe access to template references
// (a reference a template leaves out is skipped, not dereferenced).

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace eng {
struct LinkInfo;
class Button;
class Node;
class Text;
}  // namespace eng

namespace screens {

// The translated text of `key` through the right-to-left shaper (rich-text tags kept).
std::string Localized(std::string_view key);

enum class LinkKind { None, Privacy, Terms };
// Which page a consent-text link leads to, by its visible text in any served language.
LinkKind ClassifyLink(std::string_view linkText);
// A consent link was clicked: logs it and opens the privacy or terms page.
void OnConsentLink(const eng::LinkInfo& link);

// Consent given: marks it, closes the loading screen, opens the game screen and the title bar,
// the first-run guidance and loads the level. `guidanceWhenOff`: a first run with the cash
// economy off gets the plain tutorial (the consent pop-up path opens none then).
void EnterPlay(bool guidanceWhenOff);

// The cash economy switch, read through the game's seam.
bool CurrencyOn();

// Plays a named sound effect when the audio manager exists.
void Click(const char* name = "click");

void SetActive(eng::Node* n, bool on);
eng::Node* NodeOf(const eng::Ref<eng::Button>& b);
// The node's own text, else the first text below it (inactive ones included).
eng::Text* LabelOf(eng::Node* n);

// Moves the given nodes (null ones skipped) below a display cut-out, when the screen has one.
void AdaptToNotch(std::initializer_list<eng::Node*> nodes);

// Flies the coins one by one, 0.05 s apart, onto `to` (each stays where it is when `to` is gone)
// and hides each as it lands; `arrive` runs when the first lands, at once when there are none.
eng::Routine FlyCoins(std::vector<eng::Ref<eng::Node>> coins, eng::Ref<eng::Node> to,
                      std::function<void()> arrive);

}  // namespace screens
