#pragma once
// Reading and writing records as JSON files: plain files shipped with the game (streaming
// assets, read-only) and encrypted files in the private data folder (format: PrivateFileCodec).
// Main thread only; every call blocks until done.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/crypto/PrivateFileCodec.h"
#include "engine/json/JsonMap.h"
#include "engine/log/Log.h"

class JsonHelper60 {
public:
    using DataFileError = op::DataFileError;

    // Uses the platform folders (eng::Application) at the time of each call.
    JsonHelper60() = default;
    // Fixed folders (tools and tests).
    JsonHelper60(std::filesystem::path persistent, std::filesystem::path streaming);

    std::string GetPathsInfo() const;
    std::filesystem::path streamingAssetsPath() const;
    std::filesystem::path persistentDataPath() const;
    std::filesystem::path GetFilePathOfStreamingAssetsPath(std::string_view filePath) const;
    std::filesystem::path GetFilePathOfPersistentDataPath(std::string_view filePath) const;

    // The whole shipped file; on failure the error line "error : " + location and "".
    std::string ReadFromStreamAssets(std::string_view jsonFilePath) const;
    // The shipped file parsed as plain JSON; a file that cannot be read or parsed gives T{}.
    template <class T>
    T ReadFromStreamAssets(std::string_view jsonFilePath) const {
        return TryReadFromStreamAssets<T>(jsonFilePath).value_or(T{});
    }
    // As above, but tells a missing or unparsable file (nullopt, with an error line) apart.
    template <class T>
    std::optional<T> TryReadFromStreamAssets(std::string_view jsonFilePath) const {
        bool ok = false;
        const std::string text = readShipped(jsonFilePath, ok);
        if (!ok) return std::nullopt;
        T out{};
        const auto report = eng::json::parse(text, out);
        if (!report.ok()) {
            eng::Log::errorf("error : {} ({})", GetFilePathOfStreamingAssetsPath(jsonFilePath).string(),
                             report.error);
            return std::nullopt;
        }
        return out;
    }

    bool IsFileExistInPersistentDataPath(std::string_view filePath) const;

    // Reads and decodes a private file. Throws DataFileError when it is missing, not Base64,
    // does not decrypt or does not parse as a JSON object of T. A main file that does not decode
    // or parse gives way to its last good version ("<file>.bak"): the damaged file is kept aside
    // and the last good one takes its place (error line); only when both fail does this throw.
    template <class T>
    T ReadFromPersistentData(std::string_view jsonFilePath) const {
        T out{};
        readPrivate(jsonFilePath, [&](const std::string& json) {
            T parsed{};
            const auto report = eng::json::parse(json, parsed);
            if (!report.ok())
                throw DataFileError("private file " + std::string(jsonFilePath) +
                                    " does not parse: " + report.error);
            // A value of the wrong type keeps its default; that must not pass unnoticed.
            for (const std::string& m : report.mismatches)
                eng::Log::errorf("private file {}: {}; the default is kept", jsonFilePath, m);
            out = std::move(parsed);
        });
        return out;
    }

    // The decoded JSON text of a private file, with the same last-good rule: `use` is given the
    // main file's text, and the last good version's when `use` throws DataFileError for it.
    void readPrivate(std::string_view jsonFilePath, const std::function<void(const std::string&)>& use) const;

    // Encodes `data` and replaces the private file with it atomically (`append` has no effect: a
    // file always holds one record). Throws DataFileError when the file cannot be written, and
    // without writing when the game's save set must not be written (see Prefs.h: a store kept
    // in memory only). In the game's own folder the store's backup follows, so that the backup
    // always matches the private files.
    template <class T>
    void WriteToPersistentData(std::string_view jsonFilePath, const T& data, bool append = false) const {
        (void)append;
        beforePrivateWrite(jsonFilePath);
        const auto file = GetFilePathOfPersistentDataPath(jsonFilePath);
        // In the game's folder the backup's folder sync below covers this rename too.
        op::PrivateFileCodec::WriteAtomically(file, op::PrivateFileCodec::Encode(eng::json::dump(data)),
                                              {.keepLastGood = true, .syncFolder = persistent_.has_value()});
        afterPrivateWrite(file);
    }

    // Deletes the private file; a missing one only logs "File {0} is not Exist in {1}!".
    void RemoveFile(std::string_view jsonFilePath) const;

private:
    void beforePrivateWrite(std::string_view jsonFilePath) const;
    void afterPrivateWrite(const std::filesystem::path& file) const;
    std::string readShipped(std::string_view jsonFilePath, bool& ok) const;

    std::optional<std::filesystem::path> persistent_;
    std::optional<std::filesystem::path> streaming_;
};
