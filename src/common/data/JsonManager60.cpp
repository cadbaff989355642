/*
 * Deletes the record that name, folder and location select.
 */
#include "common/data/JsonManager60.h"

void JsonManager60::Remove(std::optional<std::string> name, std::optional<std::string> folder,
                           DataExistPath where) const {
    const std::string rel = relative(name, folder);
    if (resolve(where) == DataExistPath::StreamingAssetsPath) {
        std::error_code ec;
        // Errors are dropped, including a missing file.
        std::filesystem::remove(jsonHelper.GetFilePathOfStreamingAssetsPath(rel), ec);
        return;
    }
    // Checking first avoids RemoveFile's log line for a missing file.
    if (jsonHelper.IsFileExistInPersistentDataPath(rel)) jsonHelper.RemoveFile(rel);
}
