#pragma once
// Our small view of the Java bridge: classes looked up by name, their static fields, method calls
// with typed arguments and results, and proxies that implement a named Java interface by
// forwarding its method calls to C++. The device binding implements it over JNI; tests use an
// in-process fake that plays the native layer. Any failure is a jni::JavaError.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace jni {

class JObject;
using JRef = std::shared_ptr<JObject>;
using JValue = std::variant<std::monostate, bool, int, std::int64_t, double, std::string, JRef>;

enum class JType { Void, Bool, Int, Long, Double, String, Object };

class JavaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JObject {
public:
    virtual ~JObject() = default;
    // Calls `method` with `args`; the result has the requested type (monostate for Void, and
    // for a String or Object result that is null).
    virtual JValue Call(const std::string& method, JType result, const std::vector<JValue>& args) = 0;
};

class JClass {
public:
    virtual ~JClass() = default;
    virtual JValue GetStatic(const std::string& field, JType type) = 0;
};

// The C++ side of a Java interface proxy; invoked on whatever thread the Java side calls from.
class JInvocationHandler {
public:
    virtual ~JInvocationHandler() = default;
    virtual JValue Invoke(const std::string& method, const std::vector<JValue>& args) = 0;
};

class JavaEnv {
public:
    virtual ~JavaEnv() = default;
    virtual std::shared_ptr<JClass> FindClass(const std::string& name) = 0;
    virtual JRef NewProxy(const std::string& interfaceName, std::shared_ptr<JInvocationHandler> handler) = 0;
};

// The engine's player class; its static "currentActivity" is the game's activity.
inline constexpr const char* kPlayerClass = "org.onepath.engine.GamePlayer";

// Typed reads of results and arguments; a value of another type is a JavaError.
template <class T>
T as(const JValue& v, const char* what) {
    if (const T* p = std::get_if<T>(&v)) return *p;
    throw JavaError(std::string("unexpected value type for ") + what);
}

}  // namespace jni
