/*
 * Turns a URL or plain path into a local file path and reads that file whole. Parsing comes first
 * and reports refusals through an empty path plus a reason; readUrlText passes its own error field
 * down, so an empty path needs no further message. Filesystem problems then get short reasons of
 * their own, and ok is set only after the complete read.
 */
#include "engine/platform/UrlRead.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace eng {

namespace fs = std::filesystem;

namespace {

// Only s is lowered, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// A scheme is letters, digits, '+', '-', '.' after a first letter, then ':'.
bool hasScheme(std::string_view s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (std::size_t i = 1; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ':') return true;
        // A slash before any colon ends the search, so dir/a:b counts as a plain path.
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

}  // namespace

fs::path localPathOfUrl(std::string_view url, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return fs::path();
    };
    if (url.empty()) return fail("empty URL");
    if (startsWithNoCase(url, "file:")) {
        std::string_view rest = url.substr(5);
        if (rest.substr(0, 2) == "//") {
            rest.remove_prefix(2);
            // Only the 9 letters of localhost are removed; the slash stays as the start of the
            // path.
            if (startsWithNoCase(rest, "localhost/"))
                rest.remove_prefix(9);
            else if (!rest.empty() && rest[0] != '/')
                return fail("file URL names another host");
        }
        // "file:///" + "/abs/path" (how the game joins them) gives several slashes: one is meant.
        while (rest.size() > 1 && rest[0] == '/' && rest[1] == '/') rest.remove_prefix(1);
        if (rest.empty() || rest[0] != '/') return fail("file URL without an absolute path");
        return fs::path(std::string(rest));
    }
    if (hasScheme(url)) return fail("not a file URL (only local files can be read)");
    return fs::path(std::string(url));
}

UrlText readUrlText(std::string_view url) {
    UrlText out;
    fs::path file = localPathOfUrl(url, &out.error);
    if (file.empty()) return out;
    std::error_code ec;
    auto st = fs::status(file, ec);
    if (!fs::exists(st)) {
        out.error = "not found";
        return out;
    }
    if (!fs::is_regular_file(st)) {
        out.error = "not a regular file";
        return out;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out.error = "cannot be opened";
        return out;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    // An empty file sets failbit on buf, not badbit on in, so it still succeeds with empty text.
    if (in.bad()) {
        out.error = "read failed";
        return out;
    }
    out.text = std::move(buf).str();
    out.ok = true;
    return out;
}

}  // namespace eng
