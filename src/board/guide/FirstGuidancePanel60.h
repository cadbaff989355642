#pragma once
// The first-run reward: grants the starting balance with a coin flight into the title bar.

#include <string>

#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class FirstGuidancePanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<FirstGuidancePanel60>& f);

    std::string typeName() const override { return "FirstGuidancePanel60"; }
};
