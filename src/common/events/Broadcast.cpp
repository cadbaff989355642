/*
 * Holds the event table and the type checks that the header's templates run before they cast a
 * chain to its concrete type. Those casts are static, so the comparisons here are what keeps them
 * valid.
 */
#include "common/events/Broadcast.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::map<std::string, Broadcast::Entry>& Broadcast::table() {
    static std::map<std::string, Entry> m_EventTable;
    return m_EventTable;
}

std::string Broadcast::typeName(const std::type_info& t) {
    int status = 0;
    // __cxa_demangle returns malloc'ed memory, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                             std::free);
    // Falls back to the mangled name when demangling fails.
    std::string name = status == 0 && d ? d.get() : t.name();
    if (name.rfind("std::__cxx11::basic_string<char", 0) == 0) name = "std::string";
    return name;
}

Broadcast::Entry& Broadcast::onListenerAdding(const std::string& eventName, std::type_index type,
                                              const std::string& offered) {
    Entry& e = table()[eventName];  // an unknown event gets an empty entry first
    // An entry without a chain accepts any type; AddListener then records the type and creates the
    // chain.
    if (e.chain && e.type != type) {
        throw BroadcastException("尝试为事件" + eventName + "添加不同类型的委托，当前事件对应的的委托是" +
                                 e.typeName + "，要添加的委托类型是" + offered);
    }
    return e;
}

// Throws unless a chain of the same type exists, so RemoveListener can dereference it unchecked.
Broadcast::Entry& Broadcast::onListenerRemoving(const std::string& eventName, std::type_index type,
                                                const std::string& offered) {
    auto it = table().find(eventName);
    if (it == table().end()) throw BroadcastException("移除监听错误:没有事件码" + eventName);
    Entry& e = it->second;
    if (!e.chain) throw BroadcastException("移除监听错误:事件" + eventName + "没有对应的委托");
    if (e.type != type) {
        throw BroadcastException("移除监听错误:尝试为事件" + eventName +
                                 "移除不同类型的委托，当前委托类型为" + e.typeName + ",要移除的委托的类型为" +
                                 offered);
    }
    return e;
}
