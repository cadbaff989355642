/*
 * Stores handlers per key in one shared hub and calls them in order with the sender's data.
 */
#include "common/events/CommonEvent60.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"

CommonEvent60& CommonEvent60::Events() {
    static CommonEvent60 e;
    return e;
}

void CommonEvent60::AddEventListener(const std::string& key, OnActionHandler handler) {
    dic[key].push_back(std::move(handler));
}

void CommonEvent60::RemoveEventListener(const std::string& key, const OnActionHandler& handler) {
    auto it = dic.find(key);
    if (it == dic.end()) return;
    auto& list = it->second;
    if (auto f = std::find(list.begin(), list.end(), handler); f != list.end()) list.erase(f);
    // Must come last, as `list` refers into the erased entry.
    if (list.empty()) dic.erase(it);
}

void CommonEvent60::RemoveEventListenerAll(const std::string& key) {
    dic.erase(key);
}

void CommonEvent60::Dispatch(const std::string& key, const std::any& userData) {
    auto it = dic.find(key);
    if (it == dic.end()) return;
    // A handler removed during the dispatch still gets this call; one added waits for the next.
    const auto copy = it->second;
    for (const auto& h : copy) {
        // Caught per handler, so one that throws a std::exception does not keep the rest from
        // running.
        try {
            h(userData);
        } catch (const std::exception& e) {
            eng::Log::errorf("CommonEvent60: handler of {} failed: {}", key, e.what());
        }
    }
}
