#pragma once
// A typed broadcaster: each event name holds one chain of callbacks of a single type (zero to
// five arguments). Mixing types is a programming error and throws BroadcastException with a
// message naming the event and both types. Listeners added or removed while an event is sent
// take effect as they do on an eng::Signal. Main thread only.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "common/Delegate.h"

class BroadcastException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class... A>
using CallBack = Delegate<void(A...)>;

class Broadcast {
public:
    template <class... A>
    static void AddListener(const std::string& eventName, CallBack<A...> callBack) {
        Entry& e = onListenerAdding(eventName, std::type_index(typeid(CallBack<A...>)), label<A...>());
        if (!e.chain) {
            e.type = std::type_index(typeid(CallBack<A...>));
            e.typeName = label<A...>();
            e.chain = std::make_unique<Chain<A...>>();
        }
        static_cast<Chain<A...>&>(*e.chain).list.add(std::move(callBack));
    }

    template <class... A>
    static void RemoveListener(const std::string& eventName, const CallBack<A...>& callBack) {
        Entry& e = onListenerRemoving(eventName, std::type_index(typeid(CallBack<A...>)), label<A...>());
        auto& list = static_cast<Chain<A...>&>(*e.chain).list;
        // The most recently added equal callback goes first, as a chain removal does.
        list.removeLast(callBack);
        if (list.empty()) table().erase(eventName);
    }

    template <class... A>
    static void SendEnevt(const std::string& eventName, A... args) {
        auto it = table().find(eventName);
        if (it == table().end()) return;
        const Entry& e = it->second;
        if (!e.chain || e.type != std::type_index(typeid(CallBack<A...>)))
            throw BroadcastException("广播事件错误:事件" + eventName + "对应的委托具有不同类型");
        // A listener may remove the event (and its chain) while it runs; the chain copes.
        static_cast<const Chain<A...>&>(*e.chain).list(args...);
    }

    static bool Has(const std::string& eventName) { return table().count(eventName) > 0; }
    static void Clear() { table().clear(); }

    // "CallBack", "CallBack<int>", "CallBack<int, std::string>", ... as the messages print them.
    template <class... A>
    static std::string label() {
        std::string out = "CallBack";
        if constexpr (sizeof...(A) > 0) {
            std::vector<std::string> names{typeName(typeid(A))...};
            out += "<";
            for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
            out += ">";
        }
        return out;
    }

private:
    struct ChainBase {
        virtual ~ChainBase() = default;
    };
    template <class... A>
    struct Chain final : ChainBase {
        DelegateChain<void(A...)> list;
    };
    struct Entry {
        std::type_index type = std::type_index(typeid(void));
        std::string typeName;
        std::unique_ptr<ChainBase> chain;  // a Chain<A...> of `type`; null while no delegate is held
    };
    static std::map<std::string, Entry>& table();
    static std::string typeName(const std::type_info& t);
    static Entry& onListenerAdding(const std::string& eventName, std::type_index type,
                                   const std::string& offered);
    static Entry& onListenerRemoving(const std::string& eventName, std::type_index type,
                                     const std::string& offered);
};
