#pragma once
// Level 1's tutorial: a finger traces the stored solution over the board, from the start block
// to the last block, again and again until the player touches the start area. It is an
// overlay only: nothing on it takes touches, so the board below stays playable.

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class GuidancePanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<GuidancePanel60>& f);

    eng::Ref<eng::Node> finger;  // child 0 the dragging hand, child 1 the tapping hand
    eng::Ref<eng::Node> firstText, secondText;
    float singleTime = 0.3f;  // seconds per step of the trace

    void OnEnter() override;

    // Waits a step, shows the finger and traces while the player is still on the start view.
    eng::Routine Trace();
    // One pass: the start block (child 0 of the board), then children last .. 1.
    eng::Routine TraceOnce();

    std::string typeName() const override { return "GuidancePanel60"; }
};
