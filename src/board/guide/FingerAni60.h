#pragma once
// A pointer that pulses forever (down to 0.8 and back, 0.3 s each way), so a player's eye goes
// to what it points at. Put its pivot on the fingertip: the tip then stays on its target.

#include <string>

#include "engine/core/Component.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class FingerAni60 : public eng::Component {
public:
    static void describe(eng::Fields<FingerAni60>& f);

    void Awake() override;

    std::string typeName() const override { return "FingerAni60"; }
};
