#pragma once
// Common utilities: shipped data files (plain JSON, cached by key on request) and encrypted
// private files (the same format and key as JsonHelper60, so either reads the other's files).

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/crypto/PrivateFileCodec.h"
#include "common/data/JsonHelper60.h"

class Util {
public:
    static Util& Instance();

    // Where vibration goes instead of the engine's device layer: the device's own vibrator
    // when the game runs over the native layer (set at SDK start-up). Empty: the engine.
    struct Vibrator {
        std::function<void(long milliseconds)> vibrate;
        std::function<void()> cancel;
    };
    void SetVibrator(Vibrator vibrator) { _vibrator = std::move(vibrator); }

    // Vibration through the device's vibrator, else the engine (an SDL haptic device, or a log
    // line on a desktop without one).
    void Vibrate(long milliseconds);
    void Vibrate() { Vibrate(1); }
    // Plays the "on" parts of an off/on pattern once (`repeat` is ignored: no looping buzz).
    void Vibrate(const std::vector<long>& pattern, int repeat);
    // Stops a running vibration of the device's vibrator (the engine's rumbles are too short to
    // need it).
    void Cancel();

    template <class T>
    T ReadFromStreamAssets(const std::string& jsonFilePath) {
        return _files.ReadFromStreamAssets<T>(jsonFilePath);
    }
    // The shipped file parsed once and kept under `key`.
    template <class T>
    const T& GetConfig(const std::string& path, const std::string& key) {
        auto it = m_ConfigDataDictionary.find(key);
        if (it == m_ConfigDataDictionary.end() || !std::any_cast<T>(&it->second))
            it = m_ConfigDataDictionary.insert_or_assign(key, std::any(ReadFromStreamAssets<T>(path))).first;
        return *std::any_cast<T>(&it->second);
    }

    std::string GetFilePathOfPersistentDataPath(const std::string& filePath) const {
        return _files.GetFilePathOfPersistentDataPath(filePath).string();
    }
    bool IsFileExistInPersistentDataPath(const std::string& filePath) const {
        return _files.IsFileExistInPersistentDataPath(filePath);
    }
    // Throws op::DataFileError when the file is missing, damaged or does not parse.
    template <class T>
    T ReadFromPersistentData(const std::string& jsonFilePath) const {
        return _files.ReadFromPersistentData<T>(jsonFilePath);
    }
    // Replaces the file atomically; throws op::DataFileError when it cannot be written.
    template <class T>
    void WriteToPersistentData(const std::string& jsonFilePath, const T& data, bool append = false) const {
        _files.WriteToPersistentData(jsonFilePath, data, append);
    }
    void RemoveFile(const std::string& jsonFilePath) const { _files.RemoveFile(jsonFilePath); }

    class Crypto {
    public:
        static std::string Encrypt(const std::string& text) { return op::PrivateFileCodec::Encode(text); }
        // Throws op::DataFileError when the text is not Base64 or does not decrypt.
        static std::string Decrypt(const std::string& text) { return op::PrivateFileCodec::Decode(text); }
    };

private:
    Util() = default;
    JsonHelper60 _files;
    Vibrator _vibrator;
    std::map<std::string, std::any> m_ConfigDataDictionary;
};
