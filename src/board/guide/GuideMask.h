#pragma once
// A dimming mask with a rectangular hole that stays touchable.

#include <string>

#include "engine/ui/MeshGraphic.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class GuideMask : public eng::MeshGraphic {
public:
    static void describe(eng::Fields<GuideMask>& f);

    std::string typeName() const override { return "GuideMask"; }
};
