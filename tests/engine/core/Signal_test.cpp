/*
 * Checks who gets called when a signal emits, and how long a handler stays connected. connect()
 * returns a Connection that disconnects its handler when destroyed, unless it has been released;
 * an owner passed to connect() ends the handler as well. The tests keep connections in a vector or
 * local variables, let handlers append a tag plus the argument to a Log, and compare that log
 * after each emit. Later tests change or destroy the signal, its connections or an owner while an
 * emit is running.
 */
#include "engine/core/Signal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace {

using eng::Connection;
using eng::Node;
using eng::Signal;
using Log = std::vector<std::string>;

// Handlers that append their tag and the argument, e.g. "a1".
std::function<void(int)> tagged(Log& log, std::string tag) {
    // The log is captured by reference and must outlive any emit that reaches the handler; the tag
    // is copied, because the parameter ends with this call.
    return [&log, tag](int v) { log.push_back(tag + std::to_string(v)); };
}

TEST(Signal, ConnectionsDecideWhoIsCalled) {
    const struct Case {
        const char* name;
        std::function<void(Signal<int>&, Log&, std::vector<Connection>&)> setup;
        Log calls;  // after one emit(1)
        std::size_t size;
    } cases[] = {
        {"called in connection order",
         [](Signal<int>& s, Log& l, std::vector<Connection>& keep) {
             // Storing the connections keeps the handlers alive; a discarded temporary would
             // disconnect at the end of the statement.
             for (const char* t : {"a", "b", "c"}) keep.push_back(s.connect(tagged(l, t)));
         },
         {"a1", "b1", "c1"},
         3},
        {"a connection going out of scope disconnects",
         [](Signal<int>& s, Log& l, std::vector<Connection>& keep) {
             { Connection gone = s.connect(tagged(l, "a")); }
             keep.push_back(s.connect(tagged(l, "b")));
         },
         {"b1"},
         1},
        {"disconnect twice is harmless and the rest keep their order",
         [](Signal<int>& s, Log& l, std::vector<Connection>& keep) {
             for (const char* t : {"a", "b", "c"}) keep.push_back(s.connect(tagged(l, t)));
             // Takes out the middle handler, so that a change in the order of the others would
             // show.
             keep[1].disconnect();
             keep[1].disconnect();
         },
         {"a1", "c1"},
         2},
        {"a released handler stays",
         [](Signal<int>& s, Log& l, std::vector<Connection>&) { s.connect(tagged(l, "a")).release(); },
         {"a1"},
         1},
        {"moving a connection moves the handler's lifetime with it",
         [](Signal<int>& s, Log& l, std::vector<Connection>& keep) {
             Connection a = s.connect(tagged(l, "a"));
             // The moved-to connection now controls the handler, so the disconnect on a below has
             // no effect on it.
             keep.push_back(std::move(a));
             a.disconnect();  // NOLINT(bugprone-use-after-move): moved from: nothing to do
             Connection b = s.connect(tagged(l, "b"));
             // Assigning over a live connection disconnects the handler it held before taking over
             // the new one.
             keep[0] = std::move(b);  // drops "a"
         },
         {"b1"},
         1},
        {"disconnectAll drops released and held handlers alike",
         [](Signal<int>& s, Log& l, std::vector<Connection>& keep) {
             s.connect(tagged(l, "a")).release();
             keep.push_back(s.connect(tagged(l, "b")));
             s.disconnectAll();
             // The signal stays usable after disconnectAll; the older connection in keep is simply
             // inert.
             keep.push_back(s.connect(tagged(l, "c")));
         },
         {"c1"},
         1},
        {"empty callables are not connected",
         [](Signal<int>& s, Log&, std::vector<Connection>& keep) {
             // An empty std::function and a null function pointer are both refused, so the size
             // stays 0 and the emit has nothing to call.
             keep.push_back(s.connect(std::function<void(int)>()));
             keep.push_back(s.connect(static_cast<void (*)(int)>(nullptr)));
         },
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Signal<int> s;
        Log log;
        std::vector<Connection> keep;
        c.setup(s, log, keep);
        // Measured before the emit, so it reflects the set-up alone.
        EXPECT_EQ(s.size(), c.size);
        s.emit(1);
        EXPECT_EQ(log, c.calls);
    }
}

TEST(Signal, ConnectedReportsWhetherTheHandlerWouldRun) {
    Connection none;
    EXPECT_FALSE(none.connected());
    // Held by pointer so that the signal can be destroyed while a connection to it still exists.
    auto s = std::make_unique<Signal<>>();
    Connection c = s->connect([] {});
    EXPECT_TRUE(c.connected());
    Connection moved = std::move(c);
    EXPECT_FALSE(c.connected());  // NOLINT(bugprone-use-after-move): what a moved-from one reports
    EXPECT_TRUE(moved.connected());
    s.reset();
    EXPECT_FALSE(moved.connected()) << "the signal is gone";
    moved.disconnect();  // inert, not a use after free
}

TEST(Signal, OwnedHandlersGoWithTheirOwner) {
    auto owner = Node::create("owner");
    Signal<int> s;
    Log log;
    Connection held = s.connect(owner.get(), tagged(log, "held"));
    // Releasing gives up the connection's control but not the owner's: this handler still goes
    // when the node does.
    s.connect(owner.get(), tagged(log, "released")).release();
    Connection other = s.connect(tagged(log, "free"));
    Connection nobody = s.connect(nullptr, tagged(log, "null owner"));
    // A null owner means no connection at all, not a handler without an owner.
    EXPECT_FALSE(nobody.connected());

    s.emit(1);
    EXPECT_EQ(log, (Log{"held1", "released1", "free1"}));
    owner.reset();
    EXPECT_FALSE(held.connected());
    // Three handlers were connected and two belonged to the node, so just "free" remains.
    EXPECT_EQ(s.size(), 1u);
    log.clear();
    s.emit(2);
    EXPECT_EQ(log, (Log{"free2"}));
}

TEST(Signal, OwnerDestroyedByAnEarlierHandlerIsSkipped) {
    auto owner = Node::create("owner");
    Signal<> s;
    int late = 0;
    // Connected first and therefore called first: the owner is gone by the time the same emit
    // reaches the second handler.
    Connection killer = s.connect([&] { owner.reset(); });
    Connection victim = s.connect(owner.get(), [&] { ++late; });
    s.emit();
    EXPECT_EQ(late, 0);
}

TEST(Signal, ChangesDuringAnEmit) {
    // Each case connects "a", "b", "c" (in that order) and lets "a" do something on the first emit.
    const struct Case {
        const char* name;
        // Runs inside handler "a", after it has logged its own call and before "b" and "c" get
        // their turn.
        std::function<void(Signal<int>&, Log&, std::vector<Connection>&)> whileInA;
        // Log of emit(1), during which the change happens, and of emit(2), which shows the lasting
        // effect.
        Log first, second;
    } cases[] = {
        {"a handler connected during the emit runs from the next one",
         [](Signal<int>& s, Log& l, std::vector<Connection>& k) { k.push_back(s.connect(tagged(l, "new"))); },
         {"a1", "b1", "c1"},
         {"a2", "b2", "c2", "new2"}},
        {"a later handler disconnected during the emit is not called",
         [](Signal<int>&, Log&, std::vector<Connection>& k) { k[1].disconnect(); },
         {"a1", "c1"},
         {"a2", "c2"}},
        {"an earlier handler may disconnect itself; its captures stay valid while it runs",
         [](Signal<int>&, Log& l, std::vector<Connection>& k) {
             // The emit is still inside this handler. "after" is logged next, "b" and "c" follow,
             // and "a" is missing from the second emit.
             k[0].disconnect();
             l.push_back("after");
         },
         {"a1", "after", "b1", "c1"},
         {"b2", "c2"}},
        {"disconnecting everything stops the emit",
         [](Signal<int>& s, Log&, std::vector<Connection>&) { s.disconnectAll(); },
         {"a1"},
         {}},
        {"a nested emit calls everyone once more",
         [](Signal<int>& s, Log&, std::vector<Connection>&) { s.emit(9); },
         {"a1", "a9", "b9", "c9", "b1", "c1"},
         {"a2", "b2", "c2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Signal<int> s;
        Log log;
        std::vector<Connection> keep;
        bool once = true;
        keep.push_back(s.connect([&, tag = std::string("a")](int v) {
            log.push_back(tag + std::to_string(v));
            // exchange() clears the flag before the action runs. Otherwise the nested emit(9)
            // would enter "a" and start the action again without end. As it is, the log reads a1,
            // then a9 b9 c9, then b1 c1.
            if (std::exchange(once, false)) c.whileInA(s, log, keep);
        }));
        keep.push_back(s.connect(tagged(log, "b")));
        keep.push_back(s.connect(tagged(log, "c")));
        s.emit(1);
        EXPECT_EQ(log, c.first);
        log.clear();
        s.emit(2);
        EXPECT_EQ(log, c.second);
    }
}

TEST(Signal, SignalDyingFirst) {
    // Connections outliving their signal are inert, whichever way they are let go.
    Log log;
    // The optional lets the test end the signal's life at a chosen point while its connections
    // stay in scope.
    std::optional<Signal<int>> s(std::in_place);
    Connection held = s->connect(tagged(log, "a"));
    Connection moved = s->connect(tagged(log, "b"));
    s.reset();
    // Covers moving, disconnecting and releasing after the signal's death; none of them may touch
    // the dead signal.
    Connection later = std::move(moved);
    held.disconnect();
    EXPECT_FALSE(later.connected());
    later.release();

    // A handler destroying its own signal ends that emit; the others are not called.
    auto owned = std::make_unique<Signal<int>>();
    std::vector<Connection> keep;
    keep.push_back(owned->connect([&, tag = std::string("kill")](int v) {
        log.push_back(tag + std::to_string(v));
        // Destroys the signal while its own emit is still on the stack. The tag, a captured copy,
        // is read on the next line, so the callable must stay alive until the handler returns.
        owned.reset();
        log.push_back(tag + " still valid");
    }));
    keep.push_back(owned->connect(tagged(log, "after")));
    owned->emit(3);
    // Neither "a" nor "b" from the first part appears, because that signal never emitted.
    EXPECT_EQ(log, (Log{"kill3", "kill still valid"}));
    EXPECT_FALSE(keep[1].connected());
}

TEST(Signal, MovingTheSignalKeepsItsConnections) {
    Log log;
    Signal<int> a;
    Connection c = a.connect(tagged(log, "a"));
    // The handlers move to b, and c goes on controlling its handler there: the disconnect below
    // empties b.
    Signal<int> b = std::move(a);
    a.emit(0);  // NOLINT(bugprone-use-after-move): moved from: nothing connected
    b.emit(1);
    EXPECT_EQ(log, (Log{"a1"}));
    c.disconnect();
    EXPECT_TRUE(b.empty());
}

}  // namespace
