#include <gtest/gtest.h>

#include "common/events/Broadcast.h"
#include "common/events/CommonEvent60.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace {

struct Screen {
    std::vector<int> got;
    // An event without a payload is recorded as -1; a payload of a type other than int would make
    // the cast throw.
    void OnKey(const std::any& d) { got.push_back(d.has_value() ? std::any_cast<int>(d) : -1); }
};

TEST(CommonEvent60, HandlersRunInOrderAndTheLastRemovalDropsTheKey) {
    auto& hub = CommonEvent60::Events();
    Screen a;
    const auto key = CommonEventField60::AddKey;
    EXPECT_EQ(key, "AddKeyCommonEvent");
    hub.Dispatch(CommonEventField60::BoxClose);  // nobody listens: nothing happens

    hub.AddEventListener(key, CommonEvent60::OnActionHandler::bind<&Screen::OnKey>(&a));
    hub.AddEventListener(key, CommonEvent60::OnActionHandler::bind<&Screen::OnKey>(&a));
    hub.Dispatch(key, 7);
    EXPECT_EQ(a.got, (std::vector<int>{7, 7}));  // added twice, called twice

    // A handler object made again for removal matches by target and method.
    hub.RemoveEventListener(key, CommonEvent60::OnActionHandler::bind<&Screen::OnKey>(&a));
    EXPECT_TRUE(hub.HasKey(key));
    // The second removal also matters after this test: the registry is shared, and the handler
    // points to a local Screen.
    hub.RemoveEventListener(key, CommonEvent60::OnActionHandler::bind<&Screen::OnKey>(&a));
    EXPECT_FALSE(hub.HasKey(key));
    hub.Dispatch(key);
    EXPECT_EQ(a.got.size(), 2u);
}

// A card that listens without ever removing itself (freed with its screen): once it is
// destroyed the hub forgets it instead of calling into freed memory; a handler removed by an
// earlier one in the same dispatch is not called.
struct Card : eng::Component {
    int got = 0;
    void Change(const std::any&) { ++got; }
};

TEST(CommonEvent60, ADestroyedOwnersOrARemovedHandlerIsNotCalled) {
    auto& hub = CommonEvent60::Events();
    const auto& key = CommonEventField60::ChangeDiamondPanel;
    eng::Node node("cards");
    auto* gone = node.AddComponent<Card>();
    hub.AddEventListener(key, CommonEvent60::OnActionHandler::bind<&Card::Change>(gone));
    eng::DestroyImmediate(gone);
    EXPECT_FALSE(hub.HasKey(key));
    hub.Dispatch(key);  // must not touch the freed card

    Screen later;
    const auto laterHandler = CommonEvent60::OnActionHandler::bind<&Screen::OnKey>(&later);
    hub.AddEventListener(key, CommonEvent60::OnActionHandler(
                                  [&](const std::any&) { hub.RemoveEventListener(key, laterHandler); }));
    hub.AddEventListener(key, laterHandler);
    hub.Dispatch(key, 1);
    EXPECT_TRUE(later.got.empty());
    hub.RemoveEventListenerAll(key);
    EXPECT_FALSE(hub.HasKey(key));
}

TEST(Broadcast, MixedTypesFailWithTheirMessages) {
    // The registry is static, so entries from other tests are dropped first.
    Broadcast::Clear();
    int n = 0;
    // Kept in a variable because the same callback is needed again for its removal at the end.
    CallBack<> plain([&] { ++n; });
    Broadcast::AddListener("e", plain);
    Broadcast::SendEnevt("e");
    EXPECT_EQ(n, 1);

    // Turns the outcome of a call into text, so a call that fails to throw shows up as a mismatch.
    // Exceptions of another type pass through and fail the test.
    auto message = [](auto f) {
        try {
            f();
        } catch (const BroadcastException& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(
        message([] { Broadcast::AddListener("e", CallBack<int>([](int) {})); }),
        "尝试为事件e添加不同类型的委托，当前事件对应的的委托是CallBack，要添加的委托类型是CallBack<int>");
    EXPECT_EQ(message([] { Broadcast::RemoveListener("none", CallBack<>([] {})); }),
              "移除监听错误:没有事件码none");
    EXPECT_EQ(message([] { Broadcast::RemoveListener("e", CallBack<int>([](int) {})); }),
              "移除监听错误:尝试为事件e移除不同类型的委托，当前委托类型为CallBack,"
              "要移除的委托的类型为CallBack<int>");
    EXPECT_EQ(message([] { Broadcast::SendEnevt<int>("e", 3); }), "广播事件错误:事件e对应的委托具有不同类型");
    Broadcast::SendEnevt<int>("unknown", 3);  // no entry: nothing

    Broadcast::RemoveListener("e", plain);
    // Removing the one valid listener empties the entry, so the refused calls in between left
    // nothing behind.
    EXPECT_FALSE(Broadcast::Has("e"));
}

// Removing a callback that was added twice takes the later one away, so the earlier keeps its
// place before the listeners added between them.
TEST(Broadcast, RemovingACallbackTakesItsLatestAdditionAway) {
    Broadcast::Clear();
    std::string calls;
    CallBack<> a([&] { calls += "a"; });
    CallBack<> b([&] { calls += "b"; });
    Broadcast::AddListener("order", a);
    Broadcast::AddListener("order", b);
    Broadcast::AddListener("order", a);
    Broadcast::SendEnevt("order");
    EXPECT_EQ(calls, "aba");
    calls.clear();
    Broadcast::RemoveListener("order", a);
    Broadcast::SendEnevt("order");
    EXPECT_EQ(calls, "ab");
    Broadcast::Clear();
}

}  // namespace
