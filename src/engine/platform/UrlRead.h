#pragma once
// Blocking read of a shipped file by URL: "file:///" + absolute path, or a plain path.
// Only local files are served here; any other scheme is refused. The path part is taken
// literally (no %-escapes): the game joins plain folder and file names into its URLs.

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

struct UrlText {
    bool ok = false;
    std::string text;   // the whole file when ok, else empty
    std::string error;  // why it failed ("not found", "not a file URL", ...)
};

// Reads the whole file the URL names. Never throws; the caller logs the failure its own way.
UrlText readUrlText(std::string_view url);

// The local path a "file:" URL or plain path names; empty with `error` set for other URLs.
std::filesystem::path localPathOfUrl(std::string_view url, std::string* error = nullptr);

}  // namespace eng
