#pragma once
// The collect-all screen: shows the prize set a box drew and flies it into the title bar.

#include <string>

#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class GetAllPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<GetAllPanel60>& f);

    std::string typeName() const override { return "GetAllPanel60"; }
};
