/*
 * Keeps a list of callbacks per event type in one shared map and calls them on a broadcast. A type
 * has an entry only while it has listeners, which the removal and the broadcast rely on.
 */
#include "common/localization/LocalizationEvent.h"

#include <algorithm>

std::map<LocalizationEventType, std::vector<LocalizationEvent::CallBack>>& LocalizationEvent::table() {
    // Built on the first call, so registration does not depend on the order in which static
    // objects are initialized.
    static std::map<LocalizationEventType, std::vector<CallBack>> t;
    return t;
}

void LocalizationEvent::AddListener(LocalizationEventType eventType, const CallBack& callback) {
    table()[eventType].push_back(callback);
}

void LocalizationEvent::RemoveListener(LocalizationEventType eventType, const CallBack& callback) {
    auto it = table().find(eventType);
    if (it == table().end()) throw std::runtime_error("移除失败，事件码为空");
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), callback);
    if (found == list.end()) throw std::runtime_error("移除失败，对应事件为空");
    // Only the first equal callback goes; one added twice stays registered once.
    list.erase(found);
    if (list.empty()) table().erase(it);
}

void LocalizationEvent::BroadCast(LocalizationEventType eventType) {
    auto it = table().find(eventType);
    if (it == table().end()) return;
    // A listener may add or remove listeners while it runs: call a snapshot.
    const std::vector<CallBack> listeners = it->second;
    for (const auto& cb : listeners) cb();
}

std::size_t LocalizationEvent::ListenerCount(LocalizationEventType eventType) {
    auto it = table().find(eventType);
    return it == table().end() ? 0 : it->second.size();
}
