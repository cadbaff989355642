#pragma once
// A pointer that pulses forever.

#include <string>

#include "engine/core/Component.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class FingerAni60 : public eng::Component {
public:
    static void describe(eng::Fields<FingerAni60>& f);

    std::string typeName() const override { return "FingerAni60"; }
};
