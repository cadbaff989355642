#include "game/GameServices.h"

#include "common/Util.h"
#include "economy/ABSwitch60.h"
#include "engine/log/Log.h"
#include "game/data/TimeTool60.h"
#include "sdk/Sdk.h"
#include "sdk/device/NativeDevice.h"
#include "state/KeyManager60.h"

GameServices& GameServices::get() {
    // Built on the first call; the constructor runs reset(), so the slots are already filled.
    static GameServices s;
    return s;
}

void GameServices::reset() {
    gameCurrencyOn = [] { return ABSwitch60::GameCurrencySwitch(); };
    generateKey = [](int level, double money) { return KeyManager60::Instance().GenerateKey(level, money); };
    refreshDaily = [] { TimeTool60::RefreshData(); };
    vibrate = [](int ms) { Util::Instance().Vibrate(ms); };
    notchHeight = [] { return Sdk::GetNotchScreen(); };
    applyOrientation = [](bool autoRotate) { NativeDevice::SetAutoRotation(autoRotate); };
    // An empty lambda rather than an empty function, so calling it does nothing instead of
    // throwing.
    attachAutomation = [] {};
}
