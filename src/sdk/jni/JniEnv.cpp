/*
 * Carries calls between C++ and one Java VM in both directions. Towards Java, a call takes the
 * thread's JNIEnv from env(), opens a Frame for local references, finds the method by reflection,
 * converts the JValue arguments and lets check() turn a Java exception into a JavaError. Towards
 * C++, a Java proxy calls invokeNative with a number that leads to its handler, and values travel
 * as boxed objects. OpenJavaEnv must run first, since it sets up the VM pointer, the known classes
 * and the shared Env that the rest reads. Without JNI support, opening the bridge or calling
 * through it throws.
 */
#include "sdk/jni/JniEnv.h"

#if ONEPATH_JNI

#include <jni.h>

#include <map>
#include <mutex>
#include <vector>

#include "sdk/jni/Utf16.h"

namespace jni {

namespace {

JavaVM* gVm = nullptr;  // one VM per process, never destroyed

// The calling thread's environment: attached on first use, detached when a thread we attached
// ends (threads the VM started, or that attached themselves, stay as they are).
struct Attachment {
    JNIEnv* env = nullptr;
    bool attachedHere = false;
    ~Attachment() {
        if (attachedHere && gVm) gVm->DetachCurrentThread();
    }
};

// The NDK's jni.h takes a JNIEnv**, the JDK's a void**.
template <class Vm>
jint attachDaemon(Vm* vm, JNIEnv** e, void* args) {
    // The test has to sit in a template: only there is the branch that does not compile with this
    // jni.h dropped instead of rejected.
    if constexpr (requires { vm->AttachCurrentThreadAsDaemon(e, args); })
        return vm->AttachCurrentThreadAsDaemon(e, args);
    else
        return vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(e), args);
}

JNIEnv* env() {
    // A JNIEnv is valid only on its own thread, hence one cached pointer per thread. It is stored
    // only after success, so a failed attempt is repeated at the next call.
    thread_local Attachment a;
    if (a.env) return a.env;
    if (!gVm) throw JavaError("no Java VM");
    JNIEnv* e = nullptr;
    const jint r = gVm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (r == JNI_EDETACHED) {
        // Attached as a daemon, the thread does not keep the VM waiting when it shuts down.
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("onepath-native"), nullptr};
        if (attachDaemon(gVm, &e, &args) != JNI_OK) throw JavaError("cannot attach the thread");
        a.attachedHere = true;
    } else if (r != JNI_OK) {
        throw JavaError("the Java VM does not serve this thread");
    }
    a.env = e;
    return e;
}

// Every local reference made inside goes when it ends, however the scope is left.
class Frame {
public:
    explicit Frame(JNIEnv* e, jint capacity = 16) : e_(e) {
        // A failed push leaves an OutOfMemoryError pending, which is cleared because the JavaError
        // takes its place. As the constructor then throws, the destructor does not run and no
        // frame is popped that was not pushed.
        if (e_->PushLocalFrame(capacity) != 0) {
            e_->ExceptionClear();
            throw JavaError("out of Java local references");
        }
    }
    // Null means that no reference is carried out of the frame. A result has to be converted to a
    // C++ value or held by a global reference before the scope ends.
    ~Frame() { e_->PopLocalFrame(nullptr); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

private:
    JNIEnv* e_;
};

std::string fromJava(JNIEnv* e, jstring s);

// Asks the throwable's own toString, which gives texts such as "java.lang.IllegalStateException:
// closed"; if that fails in turn, a fixed text is returned. The string is read here and not
// through fromJava, because the check() in there could lead back into this function.
std::string describe(JNIEnv* e, jthrowable t) {
    jclass c = e->GetObjectClass(t);
    jmethodID m = e->GetMethodID(c, "toString", "()Ljava/lang/String;");
    e->DeleteLocalRef(c);
    if (!m) {
        e->ExceptionClear();
        return "Java exception";
    }
    auto s = static_cast<jstring>(e->CallObjectMethod(t, m));
    if (e->ExceptionCheck() || !s) {
        e->ExceptionClear();
        return "Java exception";
    }
    const jsize n = e->GetStringLength(s);
    std::u16string u(static_cast<std::size_t>(n), u'\0');
    e->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
    e->DeleteLocalRef(s);
    return toUtf8(u);
}

// Turns a pending Java exception into a JavaError (and clears it).
void check(JNIEnv* e) {
    if (!e->ExceptionCheck()) return;
    // The order matters: the throwable can be fetched only while it is pending, and describe() may
    // call Java methods only once it is cleared.
    jthrowable t = e->ExceptionOccurred();
    e->ExceptionClear();
    std::string text = describe(e, t);
    e->DeleteLocalRef(t);
    throw JavaError(text);
}

// NewString takes UTF-16 units and a length, which avoids the modified UTF-8 of NewStringUTF with
// its different form for zero characters and those above U+FFFF. The result is a local reference
// and ends with the caller's Frame.
jstring toJava(JNIEnv* e, const std::string& s) {
    const std::u16string u = toUtf16(s);
    jstring r = e->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    check(e);
    return r;
}

// `s` must not be null. The length counts UTF-16 units, so a single character above U+FFFF counts
// as 2, and the buffer is sized in the same units.
std::string fromJava(JNIEnv* e, jstring s) {
    const jsize n = e->GetStringLength(s);
    std::u16string u(static_cast<std::size_t>(n), u'\0');
    e->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
    check(e);
    return toUtf8(u);
}

// The classes and methods of the Java library the bridge itself uses, looked up once.
struct Known {
    jclass classClass, stringClass, booleanClass, integerClass, longClass, doubleClass, numberClass,
        handlerClass;
    jmethodID getMethods, getField, getName, getClassLoader, methodName, parameterTypes, returnType,
        fieldType;
    jmethodID loadClass, booleanValue, intValue, longValue, doubleValue;
    jmethodID booleanOf, integerOf, longOf, doubleOf, createProxy;
    jclass shortClass, byteClass, floatClass;
};
Known* gKnown = nullptr;

jclass globalClass(JNIEnv* e, const char* name) {
    jclass local = e->FindClass(name);
    check(e);
    // FindClass returns a local reference, which would end with the frame; the global one made
    // here is kept for the run.
    auto g = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    return g;
}

// A missing method leaves a NoSuchMethodError pending, which check() throws as a JavaError, so
// callers need not test the id for null.
jmethodID method(JNIEnv* e, jclass c, const char* name, const char* sig, bool isStatic = false) {
    jmethodID m = isStatic ? e->GetStaticMethodID(c, name, sig) : e->GetMethodID(c, name, sig);
    check(e);
    return m;
}

// ---- C++ handlers behind Java proxies, by handle: a proxy the game has dropped answers nothing.

struct Handlers {
    std::mutex lock;
    std::map<jlong, std::shared_ptr<JInvocationHandler>> byHandle;
    jlong next = 1;
};
Handlers& handlers() {
    static Handlers* h = new Handlers;  // Java threads may call in while the process exits
    return *h;
}

// ---- argument and result kinds

char kindOf(const JValue& v) {
    switch (v.index()) {
        case 1:
            return 'Z';
        case 2:
            return 'I';
        case 3:
            return 'J';
        case 4:
            return 'D';
        case 5:
            return 'S';
        default:
            return 'L';  // an object or null
    }
}

bool primitive(const std::string& t) {
    return t == "boolean" || t == "int" || t == "long" || t == "double" || t == "float" || t == "short" ||
           t == "byte" || t == "char" || t == "void";
}

// Primitive types must match exactly, with no widening: an int argument does not find a method
// that takes a long, nor one that takes an Integer. This matters because Call() fills just the
// jvalue member of that kind. An object or null fits any non-primitive parameter, and its class is
// not compared.
bool fits(const std::string& type, char kind) {
    switch (kind) {
        case 'Z':
            return type == "boolean";
        case 'I':
            return type == "int";
        case 'J':
            return type == "long";
        case 'D':
            return type == "double";
        case 'S':
            return type == "java.lang.String" || type == "java.lang.CharSequence" ||
                   type == "java.lang.Object";
        default:
            return !primitive(type);
    }
}

// The same exactness for results, because the JNI call used depends on the type. A method that
// returns a String can be asked for as String, giving text, or as Object, giving a reference.
bool fits(const std::string& type, JType result) {
    switch (result) {
        case JType::Void:
            return type == "void";
        case JType::Bool:
            return type == "boolean";
        case JType::Int:
            return type == "int";
        case JType::Long:
            return type == "long";
        case JType::Double:
            return type == "double";
        case JType::String:
            return type == "java.lang.String";
        case JType::Object:
            return !primitive(type);
    }
    return false;
}

// `cls` must be a java.lang.Class object. Class.getName writes "int" for a primitive,
// "java.lang.String" with dots and "[I" for an int array, and these are the spellings that
// primitive() and fits() compare with.
std::string className(JNIEnv* e, jobject cls) {
    auto n = static_cast<jstring>(e->CallObjectMethod(cls, gKnown->getName));
    check(e);
    std::string s = fromJava(e, n);
    e->DeleteLocalRef(n);
    return s;
}

class Object;

JValue fromBoxed(JNIEnv* e, jobject o);
jobject toBoxed(JNIEnv* e, const JValue& v);

// Holds a Java object by a global reference, so it can outlive the frame it was found in and be
// used from other threads. Copying is off because two owners would delete the same reference. The
// last owner may let go on any thread, hence the fresh env() in the destructor.
class Object : public JObject {
public:
    Object(JNIEnv* e, jobject local) : ref_(e->NewGlobalRef(local)) {}
    ~Object() override {
        try {
            if (ref_) env()->DeleteGlobalRef(ref_);
        } catch (const std::exception&) {
            // the thread can no longer reach the VM: the reference goes with the process
        }
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    jobject ref() const { return ref_; }

    // Writes the arguments as a string of kind letters, lets resolve() find the method for them,
    // fills one jvalue per argument and picks the JNI call by result type. For one 64-bit argument
    // of 30 the letters are "J" and j.j becomes 30.
    JValue Call(const std::string& name, JType result, const std::vector<JValue>& args) override {
        JNIEnv* e = env();
        // Each string argument creates a local reference, so the frame grows with the number of
        // arguments.
        Frame frame(e, static_cast<jint>(16 + args.size()));
        std::string kinds;
        for (const auto& a : args) kinds.push_back(kindOf(a));
        const jmethodID m = resolve(e, name, kinds, result);
        std::vector<jvalue> jargs(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            const JValue& a = args[i];
            jvalue& j = jargs[i];
            switch (kinds[i]) {
                case 'Z':
                    j.z = std::get<bool>(a) ? JNI_TRUE : JNI_FALSE;
                    break;
                case 'I':
                    j.i = std::get<int>(a);
                    break;
                case 'J':
                    j.j = std::get<std::int64_t>(a);
                    break;
                case 'D':
                    j.d = std::get<double>(a);
                    break;
                case 'S':
                    j.l = toJava(e, std::get<std::string>(a));
                    break;
                default:
                    j.l = objectArg(a);
                    break;
            }
        }
        const jvalue* p = jargs.empty() ? nullptr : jargs.data();
        // Stays empty for a void method and for a null string or object.
        JValue out;
        // In each case check() comes before the result is used, because the value a JNI call
        // returns is undefined while an exception is pending.
        switch (result) {
            case JType::Void:
                e->CallVoidMethodA(ref_, m, p);
                check(e);
                break;
            case JType::Bool: {
                const jboolean r = e->CallBooleanMethodA(ref_, m, p);
                check(e);
                out = r == JNI_TRUE;
                break;
            }
            case JType::Int: {
                const jint r = e->CallIntMethodA(ref_, m, p);
                check(e);
                out = static_cast<int>(r);
                break;
            }
            case JType::Long: {
                const jlong r = e->CallLongMethodA(ref_, m, p);
                check(e);
                out = static_cast<std::int64_t>(r);
                break;
            }
            case JType::Double: {
                const jdouble r = e->CallDoubleMethodA(ref_, m, p);
                check(e);
                out = static_cast<double>(r);
                break;
            }
            case JType::String: {
                auto r = static_cast<jstring>(e->CallObjectMethodA(ref_, m, p));
                check(e);
                if (r) out = fromJava(e, r);
                break;
            }
            case JType::Object: {
                jobject r = e->CallObjectMethodA(ref_, m, p);
                check(e);
                // `r` ends with the frame, so the new Object takes its own global reference first.
                if (r) out = JRef(std::make_shared<Object>(e, r));
                break;
            }
        }
        return out;
    }

private:
    // An empty value and a null JRef both become Java null. Otherwise the Object's own global
    // reference is passed on; the argument list keeps its owner alive during the call. An object
    // of another JObject implementation has no reference to give, so it is refused.
    static jobject objectArg(const JValue& a) {
        const JRef* r = std::get_if<JRef>(&a);
        if (!r || !*r) return nullptr;
        const auto* o = dynamic_cast<const Object*>(r->get());
        if (!o) throw JavaError("argument is not an object of this Java VM");
        return o->ref();
    }

    // The public method `name` of the object's class whose parameters take `kinds` and whose
    // result gives `result`; remembered per class (the bridge fetches its objects afresh for
    // every call, and a method id holds for as long as its class is loaded).
    jmethodID resolve(JNIEnv* e, const std::string& name, const std::string& kinds, JType result) {
        Frame frame(e);
        jclass cls = e->GetObjectClass(ref_);
        // The result type is part of the key because the same name and arguments may be asked for
        // with different results. The arguments "S" and "I" give a key such as "a.B.run(SI)"
        // followed by the number of the JType.
        const std::string key =
            className(e, cls) + "." + name + "(" + kinds + ")" + std::to_string(static_cast<int>(result));
        MethodCache& cache = methodCache();
        {
            // The lock is not held during the reflection below. Two threads may therefore search
            // for the same method at once, and the later one just writes the entry again.
            std::lock_guard l(cache.lock);
            if (auto it = cache.ids.find(key); it != cache.ids.end()) return it->second;
        }
        auto all = static_cast<jobjectArray>(e->CallObjectMethod(cls, gKnown->getMethods));
        check(e);
        const jsize n = e->GetArrayLength(all);
        jmethodID found = nullptr;
        for (jsize i = 0; i < n && !found; ++i) {
            // One frame per candidate frees its method, name and parameter array on each round,
            // also on `continue`; otherwise a class with hundreds of methods would pile them up in
            // the outer frame. The id found is not a reference and outlives the frame.
            Frame one(e);
            jobject m = e->GetObjectArrayElement(all, i);
            auto mn = static_cast<jstring>(e->CallObjectMethod(m, gKnown->methodName));
            check(e);
            if (fromJava(e, mn) != name) continue;
            auto params = static_cast<jobjectArray>(e->CallObjectMethod(m, gKnown->parameterTypes));
            check(e);
            if (e->GetArrayLength(params) != static_cast<jsize>(kinds.size())) continue;
            bool ok = true;
            for (std::size_t k = 0; k < kinds.size() && ok; ++k) {
                jobject t = e->GetObjectArrayElement(params, static_cast<jsize>(k));
                ok = fits(className(e, t), kinds[k]);
                e->DeleteLocalRef(t);
            }
            if (!ok) continue;
            jobject rt = e->CallObjectMethod(m, gKnown->returnType);
            check(e);
            if (!fits(className(e, rt), result)) continue;
            found = e->FromReflectedMethod(m);
            check(e);
        }
        if (!found) throw JavaError("no method " + name + "(" + kinds + ") on " + className(e, cls));
        std::lock_guard l(cache.lock);
        cache.ids[key] = found;
        return found;
    }

    struct MethodCache {
        std::mutex lock;
        std::map<std::string, jmethodID> ids;  // "<class>.<name>(<kinds>)<result>"
    };
    static MethodCache& methodCache() {
        static MethodCache cache;
        return cache;
    }

    jobject ref_;
};

// A Java proxy: when the game drops it, its handler goes, and later Java calls answer nothing.
class ProxyObject : public Object {
public:
    ProxyObject(JNIEnv* e, jobject local, jlong handle) : Object(e, local), handle_(handle) {}
    // Runs before the base destructor, so the handler is unregistered before the global reference
    // goes. A call already inside invokeNative holds its own shared pointer and can finish.
    ~ProxyObject() override {
        std::lock_guard l(handlers().lock);
        handlers().byHandle.erase(handle_);
    }
    ProxyObject(const ProxyObject&) = delete;
    ProxyObject& operator=(const ProxyObject&) = delete;

private:
    jlong handle_;
};

class Class : public JClass {
public:
    Class(JNIEnv* e, jclass local) : ref_(static_cast<jclass>(e->NewGlobalRef(local))) {}
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;
    jclass ref() const { return ref_; }

    // Class.getField finds public fields, inherited ones too, and its exception for a missing one
    // becomes a JavaError. The declared type is checked before reading, as JNI does not check that
    // the getter suits the field. Asking for an Object accepts any non-primitive field type, so a
    // field declared as android.app.Activity passes.
    JValue GetStatic(const std::string& field, JType type) override {
        JNIEnv* e = env();
        Frame frame(e);
        jobject f = e->CallObjectMethod(ref_, gKnown->getField, toJava(e, field));
        check(e);
        jobject t = e->CallObjectMethod(f, gKnown->fieldType);
        check(e);
        const std::string typeName = className(e, t);
        if (!fits(typeName, type)) throw JavaError("static field " + field + " is a " + typeName);
        const jfieldID id = e->FromReflectedField(f);
        check(e);
        JValue out;
        switch (type) {
            // Not reached: no field has the type void, so fits() has already refused it.
            case JType::Void:
                break;
            case JType::Bool:
                out = e->GetStaticBooleanField(ref_, id) == JNI_TRUE;
                break;
            case JType::Int:
                out = static_cast<int>(e->GetStaticIntField(ref_, id));
                break;
            case JType::Long:
                out = static_cast<std::int64_t>(e->GetStaticLongField(ref_, id));
                break;
            case JType::Double:
                out = static_cast<double>(e->GetStaticDoubleField(ref_, id));
                break;
            case JType::String:
                // A null field leaves the result empty, here and for Object.
                if (auto s = static_cast<jstring>(e->GetStaticObjectField(ref_, id))) out = fromJava(e, s);
                break;
            case JType::Object:
                if (jobject o = e->GetStaticObjectField(ref_, id)) out = JRef(std::make_shared<Object>(e, o));
                break;
        }
        check(e);
        return out;
    }

private:
    jclass ref_;  // classes stay for the run: the global reference is never deleted
};

// Finds classes through one class loader and keeps them by name, and makes Java proxies for C++
// handlers. The loader is held by a global reference because the lookups may come from other
// threads long after the bridge was opened.
class Env : public JavaEnv {
public:
    Env(JNIEnv* e, jobject loader) : loader_(e->NewGlobalRef(loader)) {}

    std::shared_ptr<JClass> FindClass(const std::string& name) override { return find(name); }

    JRef NewProxy(const std::string& interfaceName, std::shared_ptr<JInvocationHandler> handler) override {
        if (!handler) throw JavaError("no handler for the proxy of " + interfaceName);
        auto iface = find(interfaceName);
        JNIEnv* e = env();
        Frame frame(e);
        jlong handle = 0;
        {
            // The handler is registered before Java creates the proxy, so a call that arrives at
            // once already finds it. If the creation throws, the entry is taken out again; after
            // success the returned ProxyObject is what removes it.
            std::lock_guard l(handlers().lock);
            handle = handlers().next++;
            handlers().byHandle[handle] = std::move(handler);
        }
        // The handle must be a jlong here: the call is variadic, and the J in the signature of
        // `create` makes the VM read 64 bits.
        jobject p =
            e->CallStaticObjectMethod(gKnown->handlerClass, gKnown->createProxy, iface->ref(), handle);
        try {
            check(e);
        } catch (...) {
            std::lock_guard l(handlers().lock);
            handlers().byHandle.erase(handle);
            throw;
        }
        return std::make_shared<ProxyObject>(e, p, handle);
    }

    std::shared_ptr<Class> find(const std::string& name) {
        {
            std::lock_guard l(lock_);
            if (auto it = classes_.find(name); it != classes_.end()) return it->second;
        }
        JNIEnv* e = env();
        Frame frame(e);
        // loadClass takes the name with dots, unlike FindClass. FindClass would not do here,
        // because on a thread attached from native code it searches the system class loader and
        // can miss the game's classes.
        auto c = static_cast<jclass>(e->CallObjectMethod(loader_, gKnown->loadClass, toJava(e, name)));
        check(e);
        auto cls = std::make_shared<Class>(e, c);
        std::lock_guard l(lock_);
        // If another thread stored the class in the meantime, emplace keeps that entry, so callers
        // share one Class per name.
        return classes_.emplace(name, std::move(cls)).first->second;
    }

private:
    jobject loader_;
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<Class>> classes_;
};

std::shared_ptr<Env> gEnv;
// Held through the whole of OpenJavaEnv, so the VM pointer, the known classes and gEnv are set up
// by one thread at a time.
std::mutex gEnvLock;

// Narrow types are widened: a Short or Byte arrives as int, and a Float of 1.5 as the double 1.5.
// Null gives the empty value. Whatever is not listed, a Character for instance, stays a Java
// object behind a JRef.
JValue fromBoxed(JNIEnv* e, jobject o) {
    if (!o) return {};
    const Known& k = *gKnown;
    JValue v;
    if (e->IsInstanceOf(o, k.stringClass))
        v = fromJava(e, static_cast<jstring>(o));
    else if (e->IsInstanceOf(o, k.booleanClass))
        v = e->CallBooleanMethod(o, k.booleanValue) == JNI_TRUE;
    else if (e->IsInstanceOf(o, k.integerClass) || e->IsInstanceOf(o, k.shortClass) ||
             e->IsInstanceOf(o, k.byteClass))
        v = static_cast<int>(e->CallIntMethod(o, k.intValue));
    else if (e->IsInstanceOf(o, k.longClass))
        v = static_cast<std::int64_t>(e->CallLongMethod(o, k.longValue));
    else if (e->IsInstanceOf(o, k.doubleClass) || e->IsInstanceOf(o, k.floatClass))
        v = static_cast<double>(e->CallDoubleMethod(o, k.doubleValue));
    else
        v = JRef(std::make_shared<Object>(e, o));
    check(e);
    return v;
}

// The opposite way, by the same variant positions as kindOf, with 6 for a JRef. The empty value, a
// null JRef and an object that does not belong to this bridge all become Java null.
jobject toBoxed(JNIEnv* e, const JValue& v) {
    const Known& k = *gKnown;
    jobject r = nullptr;
    switch (v.index()) {
        case 1:
            r = e->CallStaticObjectMethod(k.booleanClass, k.booleanOf,
                                          std::get<bool>(v) ? JNI_TRUE : JNI_FALSE);
            break;
        case 2:
            r = e->CallStaticObjectMethod(k.integerClass, k.integerOf, static_cast<jint>(std::get<int>(v)));
            break;
        case 3:
            r = e->CallStaticObjectMethod(k.longClass, k.longOf,
                                          static_cast<jlong>(std::get<std::int64_t>(v)));
            break;
        case 4:
            r = e->CallStaticObjectMethod(k.doubleClass, k.doubleOf, std::get<double>(v));
            break;
        case 5:
            r = toJava(e, std::get<std::string>(v));
            break;
        case 6:
            // A new local reference is needed because the JValue may hold the last owner of the
            // Object: its global reference could be deleted before Java receives the result.
            if (const auto& ref = std::get<JRef>(v))
                if (const auto* o = dynamic_cast<const Object*>(ref.get())) r = e->NewLocalRef(o->ref());
            break;
        default:
            break;
    }
    check(e);
    return r;
}

// The native side of NativeInvocationHandler.invokeNative, on whichever Java thread calls.
jobject JNICALL invokeNative(JNIEnv* e, jclass, jlong handle, jstring method, jobjectArray args) {
    try {
        std::shared_ptr<JInvocationHandler> h;
        {
            // The lock covers only the lookup. Invoke runs without it, so a handler may itself
            // create or drop proxies, which take the same non-recursive lock.
            std::lock_guard l(handlers().lock);
            if (auto it = handlers().byHandle.find(handle); it != handlers().byHandle.end()) h = it->second;
        }
        if (!h) return nullptr;
        const std::string name = fromJava(e, method);
        std::vector<JValue> values;
        // Java passes null, not an empty array, for an interface method without parameters.
        const jsize n = args ? e->GetArrayLength(args) : 0;
        for (jsize i = 0; i < n; ++i) {
            jobject a = e->GetObjectArrayElement(args, i);
            values.push_back(fromBoxed(e, a));
            e->DeleteLocalRef(a);
        }
        return toBoxed(e, h->Invoke(name, values));
    } catch (const std::exception& x) {
        // An exception that is already pending is left to reach the Java caller, since ThrowNew
        // must not be called on top of it.
        if (!e->ExceptionCheck()) {
            jclass rc = e->FindClass("java/lang/RuntimeException");
            if (rc) e->ThrowNew(rc, x.what());
        }
        return nullptr;
    }
}

// gKnown is assigned only at the end, so a lookup that throws leaves it null and the next attempt
// starts over.
void initKnown(JNIEnv* e) {
    if (gKnown) return;
    auto* k = new Known{};
    k->classClass = globalClass(e, "java/lang/Class");
    k->stringClass = globalClass(e, "java/lang/String");
    k->booleanClass = globalClass(e, "java/lang/Boolean");
    k->integerClass = globalClass(e, "java/lang/Integer");
    k->longClass = globalClass(e, "java/lang/Long");
    k->doubleClass = globalClass(e, "java/lang/Double");
    k->floatClass = globalClass(e, "java/lang/Float");
    k->shortClass = globalClass(e, "java/lang/Short");
    k->byteClass = globalClass(e, "java/lang/Byte");
    k->numberClass = globalClass(e, "java/lang/Number");
    jclass methodClass = globalClass(e, "java/lang/reflect/Method");
    jclass fieldClass = globalClass(e, "java/lang/reflect/Field");
    jclass loaderClass = globalClass(e, "java/lang/ClassLoader");
    k->getMethods = method(e, k->classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
    k->getField = method(e, k->classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    k->getName = method(e, k->classClass, "getName", "()Ljava/lang/String;");
    k->getClassLoader = method(e, k->classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    k->methodName = method(e, methodClass, "getName", "()Ljava/lang/String;");
    k->parameterTypes = method(e, methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
    k->returnType = method(e, methodClass, "getReturnType", "()Ljava/lang/Class;");
    k->fieldType = method(e, fieldClass, "getType", "()Ljava/lang/Class;");
    k->loadClass = method(e, loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    k->booleanValue = method(e, k->booleanClass, "booleanValue", "()Z");
    // Taken from Number and not from Integer, so that the one id also serves Short and Byte;
    // doubleValue likewise serves Float.
    k->intValue = method(e, k->numberClass, "intValue", "()I");
    k->longValue = method(e, k->numberClass, "longValue", "()J");
    k->doubleValue = method(e, k->numberClass, "doubleValue", "()D");
    k->booleanOf = method(e, k->booleanClass, "valueOf", "(Z)Ljava/lang/Boolean;", true);
    k->integerOf = method(e, k->integerClass, "valueOf", "(I)Ljava/lang/Integer;", true);
    k->longOf = method(e, k->longClass, "valueOf", "(J)Ljava/lang/Long;", true);
    k->doubleOf = method(e, k->doubleClass, "valueOf", "(D)Ljava/lang/Double;", true);
    gKnown = k;
}

}  // namespace

bool JavaSupported() {
    return true;
}

// The steps depend on each other: env() needs gVm, the loader search needs gKnown, and the handler
// class needs the finished Env. gEnv is set last, so a failure on the way leaves the bridge closed
// and a later call can try again. Once it is open, further calls return the same Env and ignore
// their arguments.
std::shared_ptr<JavaEnv> OpenJavaEnv(void* javaVm, void* classLoader) {
    std::lock_guard l(gEnvLock);
    if (gEnv) return gEnv;
    if (!javaVm) throw JavaError("no Java VM");
    gVm = static_cast<JavaVM*>(javaVm);
    JNIEnv* e = env();
    Frame frame(e);
    initKnown(e);
    auto loader = static_cast<jobject>(classLoader);
    // The loader is chosen in three steps: the one passed in, else that of the player class, else
    // the system class loader. FindClass wants slashes, so the dotted name is rewritten first.
    if (!loader) {
        std::string slashed = kPlayerClass;
        for (char& c : slashed)
            if (c == '.') c = '/';
        if (jclass player = e->FindClass(slashed.c_str())) {
            loader = e->CallObjectMethod(player, gKnown->getClassLoader);
            check(e);
        } else {
            // A missing player class is no failure; its exception is cleared so that the JNI calls
            // for the system loader may follow.
            e->ExceptionClear();
        }
    }
    if (!loader) {
        jclass loaderClass = e->FindClass("java/lang/ClassLoader");
        check(e);
        loader = e->CallStaticObjectMethod(
            loaderClass, method(e, loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;", true));
        check(e);
    }
    auto made = std::make_shared<Env>(e, loader);
    // The invocation handler's native method, bound to this library.
    auto handler = made->find("org.onepath.engine.NativeInvocationHandler");
    // Borrowed from the Class, whose global reference is not deleted, so it stays valid after
    // `handler` goes out of scope.
    gKnown->handlerClass = handler->ref();
    gKnown->createProxy = method(e, handler->ref(), "create", "(Ljava/lang/Class;J)Ljava/lang/Object;", true);
    // Binding by address needs no exported Java_ function name. The signature has to match
    // invokeNative after its first two parameters: a long, a String and an Object array, with an
    // Object as result. It must be in place before a proxy is called.
    JNINativeMethod natives[] = {
        {const_cast<char*>("invokeNative"),
         const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
         reinterpret_cast<void*>(&invokeNative)}};
    e->RegisterNatives(handler->ref(), natives, 1);
    check(e);
    gEnv = made;
    return gEnv;
}

// Works only after OpenJavaEnv has succeeded. The shared pointer is copied under the lock, which
// is released before Java runs, so the Java method may take as long as it needs without blocking
// others that want the bridge. The method must be static, without parameters and void.
void CallStaticVoid(const std::string& className, const std::string& name) {
    std::shared_ptr<Env> envObj;
    {
        std::lock_guard l(gEnvLock);
        envObj = gEnv;
    }
    if (!envObj) throw JavaError("no Java VM");
    auto cls = envObj->find(className);
    JNIEnv* e = env();
    Frame frame(e);
    jmethodID m = method(e, cls->ref(), name.c_str(), "()V", true);
    e->CallStaticVoidMethod(cls->ref(), m);
    check(e);
}

}  // namespace jni

#else  // built without jni.h: the bridge is there, the VM never is

namespace jni {
bool JavaSupported() {
    return false;
}
std::shared_ptr<JavaEnv> OpenJavaEnv(void*, void*) {
    throw JavaError("this build has no Java support");
}
void CallStaticVoid(const std::string&, const std::string&) {
    throw JavaError("this build has no Java support");
}
}  // namespace jni

#endif
