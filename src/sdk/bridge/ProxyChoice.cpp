/*
 * Holds the choice of proxy and the Java bridge in one process-wide object, with a mutex around
 * each read and write.
 */
#include "sdk/bridge/ProxyChoice.h"

#include <mutex>

namespace {
struct Settings {
    std::mutex lock;
    ProxyChoice choice = ProxyChoice::Platform;
    std::shared_ptr<jni::JavaEnv> env;
};
Settings& settings() {
    static Settings s;
    return s;
}
}  // namespace

void BridgeSettings::SetProxyChoice(ProxyChoice choice) {
    std::lock_guard l(settings().lock);
    settings().choice = choice;
}
ProxyChoice BridgeSettings::GetProxyChoice() {
    std::lock_guard l(settings().lock);
    return settings().choice;
}
void BridgeSettings::SetJavaEnv(std::shared_ptr<jni::JavaEnv> env) {
    std::lock_guard l(settings().lock);
    settings().env = std::move(env);
}
// Returns a shared pointer, so the bridge stays alive for the caller even if SetJavaEnv replaces
// it meanwhile.
std::shared_ptr<jni::JavaEnv> BridgeSettings::GetJavaEnv() {
    std::lock_guard l(settings().lock);
    return settings().env;
}
