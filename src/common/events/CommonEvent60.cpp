#include "common/events/CommonEvent60.h"

#include <exception>

#include "engine/log/Log.h"

CommonEvent60& CommonEvent60::Events() {
    static CommonEvent60 e;
    return e;
}

void CommonEvent60::AddEventListener(const std::string& key, OnActionHandler handler) {
    // One failing handler is logged and the others still run.
    auto guarded = handler.wrapped([key, h = handler](const std::any& userData) {
        try {
            h(userData);
        } catch (const std::exception& e) {
            eng::Log::errorf("CommonEvent60: handler of {} failed: {}", key, e.what());
        }
    });
    dic[key].add(std::move(guarded));
}

void CommonEvent60::RemoveEventListener(const std::string& key, const OnActionHandler& handler) {
    auto it = dic.find(key);
    if (it != dic.end()) it->second.removeFirst(handler);
}

void CommonEvent60::RemoveEventListenerAll(const std::string& key) {
    auto it = dic.find(key);
    if (it != dic.end()) it->second.clear();
}

void CommonEvent60::Dispatch(const std::string& key, const std::any& userData) {
    auto it = dic.find(key);
    if (it != dic.end()) it->second(userData);
}

bool CommonEvent60::HasKey(const std::string& key) const {
    auto it = dic.find(key);
    return it != dic.end() && !it->second.empty();
}
