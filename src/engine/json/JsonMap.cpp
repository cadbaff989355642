/*
 * Non-template half of parseFile: loads a file's bytes into a string and turns the finished report
 * into at most one log line.
 */
#include "engine/json/JsonMap.h"

#include <fstream>
#include <sstream>

#include "engine/log/Log.h"

namespace eng::json::detail {

bool readWholeFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code ec;
    // Checked first because on some platforms a folder opens as a stream and fails only when read.
    if (std::filesystem::is_directory(file, ec)) {
        error = "is a folder, not a file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::filesystem::exists(file, ec) ? "cannot be opened" : "does not exist";
        return false;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    // An empty file passes here and yields empty text, which the parser then rejects.
    if (in.bad()) {
        error = "read failed";
        return false;
    }
    text = std::move(buf).str();
    return true;
}

void logReport(const std::filesystem::path& file, const ReadReport& report) {
    if (!report.ok()) {
        Log::errorf("JSON file {}: {}", file.string(), report.error);
        return;
    }
    // A clean read logs nothing.
    if (report.mismatches.empty()) return;
    std::string all;
    for (const auto& m : report.mismatches) {
        if (!all.empty()) all += "; ";
        all += m;
    }
    Log::errorf("JSON file {}: values of the wrong type kept their defaults: {}", file.string(), all);
}

}  // namespace eng::json::detail
