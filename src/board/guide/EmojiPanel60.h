#pragma once
// A short reaction to a solved level: a face, an exclamation and fireworks.

#include <string>

#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class EmojiPanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<EmojiPanel60>& f);

    std::string typeName() const override { return "EmojiPanel60"; }
};
