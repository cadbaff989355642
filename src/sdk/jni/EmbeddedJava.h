#pragma once
// A Java VM inside the desktop game, for running the Android proxy off a device: the game's
// Java classes on the class path, then the static no-argument `install` method of
// `installClass` (by default the stand-in native layer) run once. The VM library is
// $JAVA_HOME/lib/server/libjvm.so when JAVA_HOME is set, else the one of the JDK the build found.
// One VM per process: later calls return the same bridge.

#include <memory>
#include <string>

#include "sdk/bridge/JavaBridge.h"

namespace jni {

inline constexpr const char* kFakeNativeLayer = "org.onepath.sdk.fake.FakeNativeLayer";

// Throws JavaError when the build found no JDK, the library does not load, the VM does not
// start or the install method fails.
std::shared_ptr<JavaEnv> StartEmbeddedJava(const std::string& installClass = kFakeNativeLayer);

}  // namespace jni
