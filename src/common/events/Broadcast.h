#pragma once
// A typed broadcaster: each event name holds one chain of callbacks of a single type (zero to
// five arguments). Mixing types is a programming error and throws BroadcastException with a
// message naming the event and both types. Main thread only.

#include <any>
#include <map>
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
        if (!e.chain.has_value()) {
            e.type = std::type_index(typeid(CallBack<A...>));
            e.typeName = label<A...>();
            e.chain = std::vector<CallBack<A...>>{};
        }
        std::any_cast<std::vector<CallBack<A...>>&>(e.chain).push_back(std::move(callBack));
    }

    template <class... A>
    static void RemoveListener(const std::string& eventName, const CallBack<A...>& callBack) {
        Entry& e = onListenerRemoving(eventName, std::type_index(typeid(CallBack<A...>)), label<A...>());
        auto& chain = std::any_cast<std::vector<CallBack<A...>>&>(e.chain);
        // The most recently added equal callback goes first, as a chain removal does.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (*it == callBack) {
                chain.erase(std::next(it).base());
                break;
            }
        }
        if (chain.empty()) table().erase(eventName);
    }

    template <class... A>
    static void SendEnevt(const std::string& eventName, A... args) {
        auto it = table().find(eventName);
        if (it == table().end()) return;
        auto* chain = std::any_cast<std::vector<CallBack<A...>>>(&it->second.chain);
        if (!chain) throw BroadcastException("广播事件错误:事件" + eventName + "对应的委托具有不同类型");
        const auto copy = *chain;
        for (const auto& c : copy) c(args...);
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
    struct Entry {
        std::type_index type = std::type_index(typeid(void));
        std::string typeName;
        std::any chain;  // std::vector<CallBack<A...>>; empty while no delegate is held
    };
    static std::map<std::string, Entry>& table();
    static std::string typeName(const std::type_info& t);
    static Entry& onListenerAdding(const std::string& eventName, std::type_index type, const std::string& offered);
    static Entry& onListenerRemoving(const std::string& eventName, std::type_index type, const std::string& offered);
};
