#pragma once
// The string-keyed event hub through which screens and managers that do not know each other
// exchange notifications, with the names of its events and of the shared preference keys.
// Main thread only. Handlers run in the order added; one added during a dispatch runs from the
// next dispatch on, one removed during a dispatch (or bound to a scene object destroyed
// meanwhile) is not called any more.

#include <any>
#include <map>
#include <string>

#include "common/Delegate.h"

class CommonEvent60 {
public:
    using OnActionHandler = Delegate<void(const std::any& userData)>;

    static CommonEvent60& Events();

    // The same handler added twice is called twice.
    void AddEventListener(const std::string& key, OnActionHandler handler);
    // Removes the first equal handler (same target and method); an emptied key is dropped.
    void RemoveEventListener(const std::string& key, const OnActionHandler& handler);
    void RemoveEventListenerAll(const std::string& key);
    void Dispatch(const std::string& key, const std::any& userData);
    void Dispatch(const std::string& key) { Dispatch(key, std::any()); }

    bool HasKey(const std::string& key) const;

private:
    CommonEvent60() = default;
    // Lists are emptied, never erased, so a dispatch's list outlives whatever its handlers do.
    std::map<std::string, DelegateChain<void(const std::any&)>> dic;
};

class CommonEventField60 {
public:
    static inline const std::string AddKey = std::string("AddKey") + "CommonEvent";
    static inline const std::string ShowKey = std::string("ShowKey") + "CommonEvent";
    static inline const std::string BoxClose = std::string("BoxClose") + "CommonEvent";
    static inline const std::string ChangeDiamondPanel = "ChangeDiamondPanel";
};

class CommonField60 {
public:
    static inline const std::string Keys = std::string("KeyAcount") + "Common";
    static inline const std::string CashOutTimer = "CashOutTimer";
    static inline const std::string FirstCashLevel = std::string("FirstCashLevel") + "Common";
    static inline const std::string NextKeyLevel = std::string("NextKeyLevel") + "Common";
    static inline const std::string ResetADSwitch = std::string("ResetADSwitch") + "Common";
};
