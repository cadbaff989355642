#include "engine/automation/PageDriver.h"

#include "engine/automation/Automation.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <deque>
#include <string>
#include <utility>

namespace {

struct Pending {
    int id;
    std::string line;
};

std::deque<Pending>& queue() {
    static std::deque<Pending> q;
    return q;
}

}  // namespace

// Called by the page's script: line `id` of window.onepath.send.
extern "C" EMSCRIPTEN_KEEPALIVE void onepath_driver_send(int id, const char* line) {
    queue().push_back({id, line ? line : ""});
}
#endif

namespace eng {

void pageDriverStep([[maybe_unused]] Automation& driver) {
#if defined(__EMSCRIPTEN__)
    while (!queue().empty()) {
        Pending p = std::move(queue().front());
        queue().pop_front();
        const std::string reply = driver.answer(std::move(p.line));
        // A blank line gets an empty answer, so that its promise settles too.
        EM_ASM({ Module.onepathAnswer($0, UTF8ToString($1)); }, p.id, reply.c_str());
    }
#endif
}

}  // namespace eng
