/*
 * Runs a three-handler chain through one removal per table row, then checks the reported result,
 * the remaining size and the order of the remaining calls. Bound methods and free callables write
 * to one shared log, so the order of its entries is the order of the calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Delegate.h"

namespace {

struct Screen {
    std::vector<std::string>* log;
    std::string name;
    void On(int v) { log->push_back(name + std::to_string(v)); }
};

using Chain = DelegateChain<void(int)>;
using Handler = Chain::Handler;

// Which of two equal bindings goes decides the order of the rest.
TEST(DelegateChain, RemovalFindsTheHandlerByIdentity) {
    std::vector<std::string> log;
    Screen a{&log, "a"};
    Handler x([&](int v) { log.push_back("x" + std::to_string(v)); });
    const struct Case {
        const char* name;
        bool latest;
        // The first two rows bind the method again, so those matches rest on target and method and
        // not on one handler object.
        Handler removed;
        bool found;
        std::vector<std::string> calls;  // chain: a, x, a
    } cases[] = {
        {"the earliest binding", false, Handler::bind<&Screen::On>(&a), true, {"x1", "a1"}},
        {"the latest binding", true, Handler::bind<&Screen::On>(&a), true, {"a1", "x1"}},
        {"a copy of a free callable", false, x, true, {"a1", "a1"}},
        {"a free callable made alike is another one",
         false,
         Handler([&](int v) { log.push_back("x" + std::to_string(v)); }),
         false,
         {"a1", "x1", "a1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chain chain;
        chain.add(Handler::bind<&Screen::On>(&a));
        chain.add(x);
        chain.add(Handler::bind<&Screen::On>(&a));
        // Taking the first a out of a, x, a leaves x, a and logs x1, a1; taking the last leaves a,
        // x and logs a1, x1.
        EXPECT_EQ(c.latest ? chain.removeLast(c.removed) : chain.removeFirst(c.removed), c.found);
        EXPECT_EQ(chain.size(), c.found ? 2u : 3u);
        log.clear();
        chain(1);
        EXPECT_EQ(log, c.calls);
    }
}

}  // namespace
