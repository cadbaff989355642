/*
 * Builds driver commands as Json and reads facts back out of the answers. A scenario collects the
 * built commands, passes the whole list to run, and then hands the state answer to panelOpen and
 * the prefs answer to pref. The builders send nothing themselves.
 */
#pragma once
// Start-up screen scenarios run from the game's very first frame over the shipped assets.

#include "e2e/GameSession.h"

namespace screens_e2e {

using e2e::cmd;
using e2e::Json;
using e2e::logHas;

class Session : public e2e::GameSession {
public:
    using GameSession::GameSession;
    std::vector<Json> run(const std::vector<Json>& commands, std::size_t answered = SIZE_MAX) {
        return runFromStart(commands, answered);
    }
};

inline Json tap(const std::string& path) { return cmd("tap", {{"path", path}}); }
inline Json waitPanel(const char* kind, double timeout = 20) {
    return cmd("wait", {{"until", {{"panel", kind}}}, {"timeout", timeout}});
}
inline Json waitGone(const std::string& path, double timeout = 5) {
    return cmd("wait", {{"until", {{"gone", path}}}, {"timeout", timeout}});
}

inline bool panelOpen(const Json& state, const std::string& kind) {
    for (const auto& p : state["panels"])
        if (p["kind"] == kind) return true;
    return false;
}
inline Json pref(const Json& prefsAnswer, const std::string& key) {
    const auto& p = prefsAnswer["prefs"];
    // A key that was not stored gives a null Json, so a test can tell it apart from a stored 0.
    return p.contains(key) ? p[key]["value"] : Json();
}

}  // namespace screens_e2e
