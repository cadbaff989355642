// A level file as the game reads it: parsed into the level record, then checked before a board
// is built from it. Whatever the text, both must end with a report, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/log/Log.h"
#include "game/level/LevelCheck.h"
#include "game/level/LevelDataMsg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (eng::Log::setStderrEnabled(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelDataMsg msg;
    if (!op::level::parseLevel(text, msg).ok()) return 0;
    if (!op::level::checkLevel(msg).empty()) return 0;
    // A level that passes the check is one the board is built from: its text must read back.
    LevelDataMsg again;
    if (!op::level::parseLevel(op::level::levelText(msg), again).ok() || !(again == msg)) __builtin_trap();
    return 0;
}
