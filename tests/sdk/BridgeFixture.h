#pragma once
// The bridge over an in-process native layer: the fresh SDK state of SdkFixture plus a FakeNative
// the Android proxy is started on. Shared by every suite whose code reaches the native side
// through the bridge (bridge, A/B content, ads, sharing).

#include <memory>

#include "sdk/FakeNative.h"
#include "sdk/Sdk.h"
#include "sdk/SdkFixture.h"

class Bridge : public SdkFixture {
protected:
    std::shared_ptr<FakeNative> native = std::make_shared<FakeNative>();
    void startAndroid() {
        BridgeSettings::SetProxyChoice(ProxyChoice::Android);
        BridgeSettings::SetJavaEnv(native);
        Sdk::OnGameInit();
    }
};
