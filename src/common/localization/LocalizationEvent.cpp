#include "common/localization/LocalizationEvent.h"

std::map<LocalizationEventType, DelegateChain<void()>>& LocalizationEvent::table() {
    static std::map<LocalizationEventType, DelegateChain<void()>> t;
    return t;
}

void LocalizationEvent::AddListener(LocalizationEventType eventType, const CallBack& callback) {
    table()[eventType].add(callback);
}

void LocalizationEvent::RemoveListener(LocalizationEventType eventType, const CallBack& callback) {
    auto it = table().find(eventType);
    if (it == table().end() || it->second.empty()) throw std::runtime_error("移除失败，事件码为空");
    if (!it->second.removeFirst(callback)) throw std::runtime_error("移除失败，对应事件为空");
}

void LocalizationEvent::BroadCast(LocalizationEventType eventType) {
    auto it = table().find(eventType);
    if (it != table().end()) it->second();
}

std::size_t LocalizationEvent::ListenerCount(LocalizationEventType eventType) {
    auto it = table().find(eventType);
    return it == table().end() ? 0 : it->second.size();
}
