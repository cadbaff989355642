#pragma once
// One record, one call: saves, reads and removes a JSON file under a default name, folder and
// location. With the defaults it addresses the private file "Order.json".

#include <optional>
#include <string>

#include "common/data/JsonHelper60.h"

enum class DataExistPath { None = 0, PersistentDataPath = 1, StreamingAssetsPath = 2 };

class JsonManager60 {
public:
    JsonHelper60 jsonHelper;
    DataExistPath dataExistPath = DataExistPath::PersistentDataPath;
    std::string m_jsonFileFolder;
    std::string m_jsonFileName = "Order";

    JsonManager60() = default;
    explicit JsonManager60(JsonHelper60 helper) : jsonHelper(std::move(helper)) {}

    // Private location: encrypted, replaced atomically. Shipped location: plain JSON (only
    // meaningful while developing, where that folder is writable). Throws DataFileError when
    // the file cannot be written.
    template <class T>
    void Save(const T& data, std::optional<std::string> name = {}, std::optional<std::string> folder = {},
              DataExistPath where = DataExistPath::None) const {
        const std::string rel = relative(name, folder);
        if (resolve(where) == DataExistPath::StreamingAssetsPath) {
            op::PrivateFileCodec::WriteAtomically(jsonHelper.GetFilePathOfStreamingAssetsPath(rel),
                                                  eng::json::dump(data));
        } else {
            jsonHelper.WriteToPersistentData(rel, data, false);
        }
    }

    // Private location: nullopt when the file does not exist (nothing is created); throws
    // DataFileError when it exists but is not Base64, does not decrypt or does not parse.
    // Shipped location: the parsed file, T{} when it cannot be read.
    template <class T>
    std::optional<T> Read(std::optional<std::string> name = {}, std::optional<std::string> folder = {},
                          DataExistPath where = DataExistPath::None) const {
        const std::string rel = relative(name, folder);
        if (resolve(where) == DataExistPath::StreamingAssetsPath)
            return jsonHelper.ReadFromStreamAssets<T>(rel);
        if (!jsonHelper.IsFileExistInPersistentDataPath(rel)) return std::nullopt;
        return jsonHelper.ReadFromPersistentData<T>(rel);
    }

    void Remove(std::optional<std::string> name = {}, std::optional<std::string> folder = {},
                DataExistPath where = DataExistPath::None) const;

private:
    std::string relative(const std::optional<std::string>& name,
                         const std::optional<std::string>& folder) const {
        return folder.value_or(m_jsonFileFolder) + name.value_or(m_jsonFileName) + ".json";
    }
    DataExistPath resolve(DataExistPath where) const {
        return where == DataExistPath::None ? dataExistPath : where;
    }
};
