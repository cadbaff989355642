#pragma once
// The Java bridge over a running Java VM. Classes come from the game's class loader and are
// kept as global references; methods and static fields are found by name through reflection,
// matched against the kinds of the arguments and of the wanted result; every call runs inside
// its own local-reference frame; a Java exception becomes a JavaError with the exception's text
// and is cleared. Any thread may call: it is attached to the VM on first use and detached when
// it ends. Interface proxies forward each call to their C++ handler on the calling Java thread.

#include <memory>
#include <string>

#include "sdk/bridge/JavaBridge.h"

namespace jni {

// Whether this build can talk to a Java VM at all (it was built against a JDK's or NDK's jni.h).
bool JavaSupported();

// The bridge over `javaVm` (the process's JavaVM*). `classLoader` (a jobject) is the loader of
// the game's classes; null: the loader of the engine's player class when the calling thread can
// see it, else the system loader. Throws JavaError (no JNI in this build, the handler class is
// missing).
std::shared_ptr<JavaEnv> OpenJavaEnv(void* javaVm, void* classLoader = nullptr);

// Calls the static no-argument void method `method` of class `className` (dotted name).
void CallStaticVoid(const std::string& className, const std::string& method);

}  // namespace jni
