#pragma once
// An in-process stand-in for the native Android layer behind the Java bridge: it publishes the
// discovery JSON, records every call on the bridge object, answers with configurable values,
// and keeps the callback proxies it is handed so a test can call back from any thread.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/bridge/JavaBridge.h"

class FakeNative : public jni::JavaEnv, public std::enable_shared_from_this<FakeNative> {
public:
    struct Rec {
        std::string method;
        std::vector<jni::JValue> args;
    };
    struct Proxy : jni::JObject {
        std::string interfaceName;
        std::shared_ptr<jni::JInvocationHandler> handler;
        jni::JValue Call(const std::string& method, jni::JType,
                         const std::vector<jni::JValue>& args) override {
            return handler->Invoke(method, args);
        }
    };

    std::string discovery =
        R"({"bridge":"org.test.Bridge","iad":"org.test.IAd","iab":"org.test.IAb","intp":"org.test.INtp"})";
    bool failOnGameInit = false;

    // Answers of the bridge object.
    void setIs(const std::string& key, bool v) {
        std::lock_guard l(lock_);
        is_[key] = v;
    }
    void setString(const std::string& key, const std::string& v) {
        std::lock_guard l(lock_);
        strings_[key] = v;
    }
    void setHadCache(bool v) {
        std::lock_guard l(lock_);
        hadCache_ = v;
    }

    std::vector<Rec> calls(const std::string& method) const;
    // The last callback proxy handed over with `method` (e.g. the ads proxy of a show).
    std::shared_ptr<Proxy> lastProxy(const std::string& method) const;

    std::shared_ptr<jni::JClass> FindClass(const std::string& name) override;
    jni::JRef NewProxy(const std::string& interfaceName,
                       std::shared_ptr<jni::JInvocationHandler> handler) override;

    jni::JValue bridgeCall(const std::string& method, jni::JType result,
                           const std::vector<jni::JValue>& args);

private:
    mutable std::mutex lock_;
    std::vector<Rec> calls_;
    std::map<std::string, bool> is_;
    std::map<std::string, std::string> strings_;
    bool hadCache_ = true;
};
