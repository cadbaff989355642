// One request line of the automation driver: any bytes get exactly one answer object saying ok
// or naming the error, whatever the handlers' arguments look like.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/automation/Driver.h"

namespace a = eng::automation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static a::Driver* driver = [] {
        auto* d = new a::Driver;
        d->add("advance",
               [](const a::Json& req, a::Json& ans) { ans["seconds"] = a::numberArg(req, "seconds"); });
        d->add("tap", [](const a::Json& req, a::Json& ans) { ans["path"] = a::stringArg(req, "path"); });
        d->add("key", [](const a::Json& req, a::Json& ans) {
            ans["down"] = a::boolArg(req, "down");
            ans["n"] = a::numberArg(req, "n", 1);
        });
        d->setMaxLineBytes(4096);
        return d;
    }();
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const a::Json answer = driver->handleLine(line);
    if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean()) __builtin_trap();
    if (!answer["ok"].get<bool>() && !answer.contains("error")) __builtin_trap();
    // The answer goes out as one line, as the driver writes it.
    if (answer.dump(-1, ' ', false, a::Json::error_handler_t::replace).find('\n') != std::string::npos)
        __builtin_trap();
    return 0;
}
