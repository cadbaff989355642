/*
 * Gates the bridge's log lines and hands them, prefixed, to the engine log.
 */
#include "sdk/bridge/SdkLog.h"

#include "engine/log/Log.h"
#include "sdk/bridge/TestMgr.h"

bool SdkLog::Enabled() {
    // Relaxed order suffices, as the read only decides whether to write a line.
    return TestMgr::Instance().NeedLog.load(std::memory_order_relaxed);
}

void SdkLog::write(bool error, const std::string& message) {
    if (error)
        eng::Log::error(Prefix + message);
    else
        eng::Log::debug(Prefix + message);
}
