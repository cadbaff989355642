/*
 * Plays the Java side of the bridge in memory. A lookup of the player class leads through its
 * currentActivity to an object whose toString returns the discovery text; the bridge class named
 * there leads through sInstance to the bridge object. Calls on that object end in bridgeCall,
 * which records them and then answers or throws. Tests read the record back through calls and
 * lastProxy, under the same lock that guards the recording.
 */
#include "FakeNative.h"

namespace {

struct FakeActivity : jni::JObject {
    std::string text;
    jni::JValue Call(const std::string& method, jni::JType, const std::vector<jni::JValue>&) override {
        if (method == "toString") return text;
        throw jni::JavaError("no method " + method);
    }
};

struct FakeBridgeObject : jni::JObject {
    // Weak, so a bridge object that is still held elsewhere does not keep a replaced fake alive. A
    // call after the fake has gone throws a JavaError, like a failing Java call.
    std::weak_ptr<FakeNative> native;
    jni::JValue Call(const std::string& method, jni::JType result,
                     const std::vector<jni::JValue>& args) override {
        auto n = native.lock();
        if (!n) throw jni::JavaError("native layer gone");
        return n->bridgeCall(method, result, args);
    }
};

struct FakeClass : jni::JClass {
    std::map<std::string, jni::JValue> statics;
    jni::JValue GetStatic(const std::string& field, jni::JType) override {
        auto it = statics.find(field);
        if (it == statics.end()) throw jni::JavaError("no field " + field);
        return it->second;
    }
};

}  // namespace

std::shared_ptr<jni::JClass> FakeNative::FindClass(const std::string& name) {
    if (name == jni::kPlayerClass) {
        auto activity = std::make_shared<FakeActivity>();
        // The text is copied at each lookup, so changing `discovery` later does not affect an
        // activity already handed out.
        activity->text = discovery;
        auto c = std::make_shared<FakeClass>();
        c->statics["currentActivity"] = jni::JRef(activity);
        return c;
    }
    if (name == "org.test.Bridge") {
        auto obj = std::make_shared<FakeBridgeObject>();
        // Works only while the FakeNative is owned by a shared_ptr. For one on the stack the
        // pointer would be empty and each bridge call would throw.
        obj->native = weak_from_this();
        auto c = std::make_shared<FakeClass>();
        c->statics["sInstance"] = jni::JRef(obj);
        return c;
    }
    throw jni::JavaError("ClassNotFoundException: " + name);
}

jni::JRef FakeNative::NewProxy(const std::string& interfaceName,
                               std::shared_ptr<jni::JInvocationHandler> handler) {
    if (interfaceName.empty()) throw jni::JavaError("no interface name");
    auto p = std::make_shared<Proxy>();
    p->interfaceName = interfaceName;
    p->handler = std::move(handler);
    return p;
}

jni::JValue FakeNative::bridgeCall(const std::string& method, jni::JType result,
                                   const std::vector<jni::JValue>& args) {
    std::lock_guard l(lock_);
    // Recorded before any failure is raised, so an "On" that throws still shows up in calls().
    calls_.push_back({method, args});
    if (method == "On" && failOnGameInit) throw jni::JavaError("native start failed");
    if (method == "HadCache") return hadCache_;
    if (method == "Is") {
        auto it = is_.find(std::get<std::string>(args.at(0)));
        // A key that was never set answers false.
        return it != is_.end() && it->second;
    }
    if (method == "getString") {
        auto it = strings_.find(std::get<std::string>(args.at(0)));
        if (it == strings_.end()) return jni::JValue{};
        return it->second;
    }
    // Methods without an answer of their own get a default of the requested type: true, 0, or an
    // empty value for the rest.
    if (result == jni::JType::Bool) return true;
    if (result == jni::JType::Int) return 0;
    if (result == jni::JType::Long) return std::int64_t{0};
    return jni::JValue{};
}

std::vector<FakeNative::Rec> FakeNative::calls(const std::string& method) const {
    std::lock_guard l(lock_);
    std::vector<Rec> out;
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

std::shared_ptr<FakeNative::Proxy> FakeNative::lastProxy(const std::string& method) const {
    std::lock_guard l(lock_);
    // Searches from the newest call backwards. A call of the right method that carries no proxy is
    // passed over and older ones are tried; null means none was found.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->method != method) continue;
        for (const auto& a : it->args)
            if (auto r = std::get_if<jni::JRef>(&a))
                if (auto p = std::dynamic_pointer_cast<Proxy>(*r)) return p;
    }
    return nullptr;
}
