#include "engine/render/RTL.h"

namespace eng::text {

bool HasRTL(std::string_view) { return false; }
std::string FixRTL(std::string_view text, bool) { return std::string(text); }

}  // namespace eng::text
