/*
 * Loads the Java VM library at run time, starts a VM in this process or takes the one already
 * running, and opens the bridge on it. The first successful call also runs the install method, and
 * its bridge is kept for later calls, whatever class they name. A build without a desktop JDK gets
 * a version that throws.
 */
#include "sdk/jni/EmbeddedJava.h"

#include <mutex>

#include "sdk/jni/JniEnv.h"

#if ONEPATH_JNI && !defined(__ANDROID__) && defined(ONEPATH_JAVA_CLASSES)

#include <dlfcn.h>
#include <jni.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace jni {

namespace {

// JAVA_HOME counts only when the library exists below it: /opt/jdk gives
// /opt/jdk/lib/server/libjvm.so. Unset, empty or without that file, the build's own path is used.
std::string libjvmPath() {
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        const std::filesystem::path p = std::filesystem::path(home) / "lib/server/libjvm.so";
        if (std::filesystem::exists(p)) return p.string();
    }
    return ONEPATH_LIBJVM;
}

using CreateVm = jint (*)(JavaVM**, void**, void*);
using CreatedVms = jint (*)(JavaVM**, jsize, jsize*);

JavaVM* startVm() {
    const std::string lib = libjvmPath();
    void* h = dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!h) throw JavaError("cannot load the Java VM " + lib + ": " + dlerror());
    auto created = reinterpret_cast<CreatedVms>(dlsym(h, "JNI_GetCreatedJavaVMs"));
    auto create = reinterpret_cast<CreateVm>(dlsym(h, "JNI_CreateJavaVM"));
    if (!created || !create) throw JavaError(lib + " is not a Java VM");
    JavaVM* vm = nullptr;
    jsize n = 0;
    // JNI allows one VM per process, so a running one is reused; the options below then have no
    // effect.
    if (created(&vm, 1, &n) == JNI_OK && n > 0) return vm;
    // A small VM that starts fast: the game only calls a few methods. -Xrs leaves the game's own
    // signal handling (crash reports, Ctrl-C) alone.
    std::vector<std::string> texts{std::string("-Djava.class.path=") + ONEPATH_JAVA_CLASSES,
                                   "-Xrs",
                                   "-Xmx64m",
                                   "-Xss1m",
                                   "-XX:+UseSerialGC",
                                   "-XX:TieredStopAtLevel=1",
                                   "-XX:-UsePerfData",
                                   "-Djava.awt.headless=true"};
    std::vector<JavaVMOption> options(texts.size());
    // The options point into the strings of `texts`, which must stay unchanged until create
    // returns.
    for (std::size_t i = 0; i < texts.size(); ++i) options[i].optionString = texts[i].data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* e = nullptr;
    const jint r = create(&vm, reinterpret_cast<void**>(&e), &args);
    if (r != JNI_OK) throw JavaError("the Java VM did not start (" + std::to_string(r) + ")");
    return vm;
}

}  // namespace

std::shared_ptr<JavaEnv> StartEmbeddedJava(const std::string& installClass) {
    static std::mutex lock;
    static std::shared_ptr<JavaEnv> started;
    std::lock_guard l(lock);
    if (started) return started;
    auto env = OpenJavaEnv(startVm());
    if (!installClass.empty()) CallStaticVoid(installClass, "install");
    // Stored only after the install method has succeeded: if it throws, the next call tries again
    // and startVm finds the VM running.
    started = env;
    return started;
}

}  // namespace jni

#else

namespace jni {
std::shared_ptr<JavaEnv> StartEmbeddedJava(const std::string&) {
    throw JavaError("this build found no Java development kit");
}
}  // namespace jni

#endif
