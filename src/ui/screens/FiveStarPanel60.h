#pragma once
// The rating prompt: five stars, then the store rating page or a feedback mail; always ends in
// the next level.

#include <string>

#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class FiveStarPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<FiveStarPanel60>& f);

    std::string typeName() const override { return "FiveStarPanel60"; }
};
