#pragma once
// The treasure-box screen: four prepared prize sets, one free box and more behind rewarded ads.

#include <string>

#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class BoxPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<BoxPanel60>& f);

    std::string typeName() const override { return "BoxPanel60"; }
};
