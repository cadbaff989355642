#include "common/data/JsonHelper60.h"

#include "common/data/SaveSet.h"
#include "engine/platform/Application.h"
#include "engine/platform/UrlRead.h"
#include "engine/prefs/DurableWrites.h"
#include "engine/prefs/Prefs.h"

JsonHelper60::JsonHelper60(std::filesystem::path persistent, std::filesystem::path streaming)
    : persistent_(std::move(persistent)), streaming_(std::move(streaming)) {}

std::filesystem::path JsonHelper60::streamingAssetsPath() const {
    return streaming_ ? *streaming_ : eng::Application::streamingAssetsPath();
}

std::filesystem::path JsonHelper60::persistentDataPath() const {
    return persistent_ ? *persistent_ : eng::Application::persistentDataPath();
}

std::string JsonHelper60::GetPathsInfo() const {
    return fmt::format("streamingAssetsPath: {} persistentDataPath: {} dataPath: {} ",
                       streamingAssetsPath().string(), persistentDataPath().string(),
                       eng::Application::dataPath().string());
}

// Joined as text: the game's relative paths may start with "/", which must not restart the path.
std::filesystem::path JsonHelper60::GetFilePathOfStreamingAssetsPath(std::string_view filePath) const {
    // With the folder "/data", the name "/a.json" gives "/data//a.json"; the path operator "/"
    // would give "/a.json" alone.
    return std::filesystem::path(streamingAssetsPath().string() + "/" + std::string(filePath));
}

std::filesystem::path JsonHelper60::GetFilePathOfPersistentDataPath(std::string_view filePath) const {
    return std::filesystem::path(persistentDataPath().string() + "/" + std::string(filePath));
}

// `ok` lets the caller tell an empty file from a failed read, as both return "".
std::string JsonHelper60::readShipped(std::string_view jsonFilePath, bool& ok) const {
    std::error_code ec;
    const auto full = std::filesystem::absolute(GetFilePathOfStreamingAssetsPath(jsonFilePath), ec);
    const std::string url = "file://" + (ec ? GetFilePathOfStreamingAssetsPath(jsonFilePath) : full).string();
    auto r = eng::readUrlText(url);
    ok = r.ok;
    if (!ok) {
        eng::Log::error("error : " + url);
        return {};
    }
    return std::move(r.text);
}

std::string JsonHelper60::ReadFromStreamAssets(std::string_view jsonFilePath) const {
    bool ok = false;
    return readShipped(jsonFilePath, ok);
}

bool JsonHelper60::IsFileExistInPersistentDataPath(std::string_view filePath) const {
    std::error_code ec;
    // The error code overload turns a failed lookup into false instead of an exception; a folder
    // of that name also gives false.
    return std::filesystem::is_regular_file(GetFilePathOfPersistentDataPath(filePath), ec);
}

void JsonHelper60::RemoveFile(std::string_view jsonFilePath) const {
    std::error_code ec;
    // remove returns false both for a missing file and for a failed removal, so both end in the
    // same log line.
    if (!std::filesystem::remove(GetFilePathOfPersistentDataPath(jsonFilePath), ec)) {
        eng::Log::debugf("File {} is not Exist in {}!", jsonFilePath, persistentDataPath().string());
    }
}

// Only the game's own folder belongs to the save set; fixed folders (tools, tests) do not.
void JsonHelper60::beforePrivateWrite(std::string_view jsonFilePath) const {
    // Must run before the file is touched: the throw leaves the old private file in place.
    if (persistent_ || eng::Prefs::SavesAllowed()) return;
    throw DataFileError("private file " + std::string(jsonFilePath) +
                        " not written: the preference store is not saved (read-only or unusable folder), and "
                        "the files of one save set are written together or not at all");
}

// The store's backup follows every private save, so that a restored store never pays again what
// the files already hold. One folder sync makes both renames durable: the backup's when it is
// taken in the same folder, else our own.
void JsonHelper60::afterPrivateWrite(const std::filesystem::path& file) const {
    if (persistent_) return;
    const bool synced =
        eng::Prefs::Backup() == eng::BackupResult::Taken &&
        eng::Prefs::store().file().parent_path().lexically_normal() == file.parent_path().lexically_normal();
    if (!synced) eng::durable::SyncFolder(file.parent_path());
}

void JsonHelper60::readPrivate(std::string_view jsonFilePath,
                               const std::function<void(const std::string&)>& use) const {
    const auto file = GetFilePathOfPersistentDataPath(jsonFilePath);
    try {
        use(op::PrivateFileCodec::Decode(op::PrivateFileCodec::ReadAll(file)));
        return;
    } catch (const DataFileError& damaged) {
        const auto lastGood = op::PrivateFileCodec::LastGood(file);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(lastGood, ec)) throw;
        std::string text;
        try {
            text = op::PrivateFileCodec::ReadAll(lastGood);
            use(op::PrivateFileCodec::Decode(text));
        } catch (const DataFileError& alsoDamaged) {
            eng::Log::errorf("private file {}: its last good copy {} is unreadable too: {}", jsonFilePath,
                             lastGood.filename().string(), alsoDamaged.what());
            throw damaged;
        }
        // The damaged file is kept for inspection; the last good one takes its place, so that the
        // next start reads it even if nothing is saved before then.
        const auto aside = SaveSet::MoveAsideCorrupt(file);
        try {
            if (!aside.empty()) op::PrivateFileCodec::WriteAtomically(file, text);
        } catch (const DataFileError& e) {
            eng::Log::errorf("private file {}: the last good copy could not be put back: {}", jsonFilePath,
                             e.what());
        }
        eng::Log::errorf("private file {} unreadable ({}), kept aside as {}; its last good copy {} is used",
                         jsonFilePath, damaged.what(), aside.filename().string(),
                         lastGood.filename().string());
    }
}
