#pragma once
// Listeners of localization events (a language change). Removing a listener that was never
// added is a caller error and throws with the registry's fixed messages. A listener removed
// during a broadcast, or bound to a scene object destroyed meanwhile, is not called any more.

#include <map>
#include <stdexcept>

#include "common/Delegate.h"

enum class LocalizationEventType { ChangeLanguage = 0 };

class LocalizationEvent {
public:
    using CallBack = Delegate<void()>;

    static void AddListener(LocalizationEventType eventType, const CallBack& callback);
    // Throws std::runtime_error "移除失败，事件码为空" (nothing registered for the type) or
    // "移除失败，对应事件为空" (the callback is not among the listeners).
    static void RemoveListener(LocalizationEventType eventType, const CallBack& callback);
    // Calls every listener in the order added; a type without listeners does nothing.
    static void BroadCast(LocalizationEventType eventType);
    static std::size_t ListenerCount(LocalizationEventType eventType);

private:
    // Lists are never erased, so a broadcast's list outlives whatever its listeners do.
    static std::map<LocalizationEventType, DelegateChain<void()>>& table();
};
