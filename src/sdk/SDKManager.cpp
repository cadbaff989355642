#include "sdk/SDKManager.h"

#include "engine/log/Log.h"

namespace {

void commit(short src, const char* label, const std::string& name, const std::optional<std::string>& value1,
            const std::optional<std::string>& value2, const TrackParams& param) {
    std::string message = std::string(label) + name + "  ***参数1:[" + value1.value_or("") + "]  ***参数2:[" +
                          value2.value_or("") + "]";
    for (const auto& [k, v] : param) message += "\n额外参数Key:" + k + "***额外参数Value:" + v;
    Track t(src, name);
    t.Put12(value1, value2).Put(param);
    t.Commit();
    eng::Log::debug("SDK>>>>" + message);
}

}  // namespace

void SDKManager::Track512Commit(const std::string& name, const std::optional<std::string>& value1,
                                const std::optional<std::string>& value2, const TrackParams& param) {
    commit(512, "SDK>>>>发送512埋点事件:", name, value1, value2, param);
}

void SDKManager::Track513Commit(const std::string& name, const std::optional<std::string>& value1,
                                const std::optional<std::string>& value2, const TrackParams& param) {
    eng::Log::debug("<color=green>SDK>>>>513事件为特殊事件，请确认文档中是否有标明此埋点为513，否则需要改为调用512</color>");
    commit(513, "SDK>>>>发送513埋点事件:", name, value1, value2, param);
}
