#pragma once
// What the start-up screens share: localized texts ready for display, the link titles of the
// consent texts, the step from consent into play, and the 9-slice borders of the UI kit art.

#include <string>
#include <string_view>

namespace eng {
struct LinkInfo;
}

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

}  // namespace screens
