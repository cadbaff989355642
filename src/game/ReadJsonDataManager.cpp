/*
 * Builds a platform-specific URL for a shipped file and returns the text read from it.
 */
#include "game/ReadJsonDataManager.h"

#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/UrlRead.h"

ReadJsonDataManager& ReadJsonDataManager::Instance() {
    static ReadJsonDataManager instance;
    return instance;
}

std::string ReadJsonDataManager::getTextForStreamingAssets(const std::string& path) {
    std::string location = eng::Application::streamingAssetsPath().generic_string();
    std::string url;
    if (eng::Application::platform() == "android") {
        url = location + "/" + path;
    } else {
        // The location is absolute; "file:///" already carries the leading slash.
        while (!location.empty() && location.front() == '/') location.erase(0, 1);
        url = "file:///" + location + "/" + path;
    }
    eng::UrlText r = eng::readUrlText(url);
    if (!r.ok) {
        eng::Log::error("error : " + url);
        // An empty file also gives "", so the result alone does not tell it from a failed read.
        return {};
    }
    eng::Log::debug(r.text);
    return r.text;
}
