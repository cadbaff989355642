#pragma once
// Level 1's tutorial: a finger traces the stored solution until the start area is touched.

#include <string>

#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class GuidancePanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<GuidancePanel60>& f);

    std::string typeName() const override { return "GuidancePanel60"; }
};
