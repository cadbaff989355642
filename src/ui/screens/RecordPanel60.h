#pragma once
// An empty record screen with a close button.

#include <string>

#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class RecordPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<RecordPanel60>& f);

    std::string typeName() const override { return "RecordPanel60"; }
};
