#pragma once
// The text format of every encrypted private file: UTF-8 JSON -> AES-256-ECB/PKCS#7 under the
// build's key -> standard Base64. Writers replace files atomically.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace op {

// A private file that is missing where it must exist, is not Base64, does not decrypt, does not
// parse, or cannot be written. Callers decide what to keep; nothing here recovers on its own.
class DataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AtomicWrite {
    // The file it replaces stays as "<file>.bak" (a second name for the same data, no copy), the
    // last good version for a reader whose main file does not decode.
    bool keepLastGood = false;
    // False: the caller syncs the folder itself, once, after further renames into it.
    bool syncFolder = true;
};

class PrivateFileCodec {
public:
    // JSON text -> file content.
    static std::string Encode(std::string_view jsonText);
    // File content -> JSON text; throws DataFileError when it is not Base64 or does not decrypt.
    // A UTF-8 byte-order mark and whitespace around the content (or around the JSON) are ignored.
    static std::string Decode(std::string_view fileText);
    // `text` without a leading UTF-8 byte-order mark and surrounding whitespace.
    static std::string_view Trim(std::string_view text);

    // Writes `content` to `file` so that a crash leaves either the old or the new file: a
    // temporary file in the same folder is written, flushed and synced, renamed over the old one,
    // and the folder is synced. Creates the folder. Throws DataFileError on failure. Nothing is
    // written through a symbolic link: one at `file` is replaced by the new file, not followed.
    static void WriteAtomically(const std::filesystem::path& file, std::string_view content,
                                AtomicWrite how = {});
    // Where WriteAtomically keeps the last good version of `file`.
    static std::filesystem::path LastGood(const std::filesystem::path& file);
    // The whole file as bytes; throws DataFileError when it cannot be read.
    static std::string ReadAll(const std::filesystem::path& file);
};

}  // namespace op
