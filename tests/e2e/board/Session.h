#pragma once
// Board scenarios run once the board has slid in.

#include "e2e/GameSession.h"

namespace e2e {

class Session : public GameSession {
public:
    using GameSession::GameSession;
    std::vector<Json> run(const std::vector<Json>& commands) { return runOnBoard(commands); }
};

}  // namespace e2e
