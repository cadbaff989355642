#pragma once
// Resources: shipped assets loaded by path below the Resources folder, written without the
// extension ("UIPrefabs/SettlementPanel60", "Audio/SFX/click"). Each resource type has a
// loader with its candidate extensions, tried in order:
//
//   eng::Resources::registerLoader<Sprite>("Sprite", {".svg", ".png"},
//       [](const std::filesystem::path& file) { return Sprite::load(file); });
//   auto card = eng::Resources::load<Sprite>("Card/ML/card1");
//
// Loaded resources are cached by type and path until clearCache(). A missing resource, a
// type nobody registered a loader for, or a loader that fails gives one error line naming the
// path and a null result, never a crash. Text assets (.json, .txt) and templates (.json, see
// Template.h) are registered from the start. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace eng {

// The text of a .json or .txt file below Resources.
struct TextAsset {
    std::string name;  // the file name without extension
    std::string text;
};

class Resources {
public:
    using AnyPtr = std::shared_ptr<void>;
    // Reads one file; null when it fails (the loader may log why; Resources adds its own line).
    using AnyLoader = std::function<AnyPtr(const std::filesystem::path& file, std::string_view path)>;

    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::filesystem::path& file)>;

    // Registers (or replaces) the loader of T. `typeName` appears in log lines.
    template <class T>
    static void registerLoader(std::string typeName, std::vector<std::string> extensions, Loader<T> load) {
        registerAny(typeid(T), std::move(typeName), std::move(extensions),
                    [load = std::move(load)](const std::filesystem::path& file, std::string_view) -> AnyPtr {
                        return load(file);
                    });
    }
    // As above, the loader also gets the resource path (e.g. to load what the file refers to).
    template <class T>
    static void registerLoaderWithPath(
        std::string typeName, std::vector<std::string> extensions,
        std::function<std::shared_ptr<T>(const std::filesystem::path& file, std::string_view path)> load) {
        registerAny(typeid(T), std::move(typeName), std::move(extensions),
                    [load = std::move(load)](const std::filesystem::path& file,
                                             std::string_view path) -> AnyPtr { return load(file, path); });
    }
    template <class T>
    static bool hasLoader() {
        return hasLoaderFor(typeid(T));
    }

    // The resource at `path` (no extension), or null with an error line.
    template <class T>
    static std::shared_ptr<T> load(std::string_view path) {
        return std::static_pointer_cast<T>(loadAny(typeid(T), path, true));
    }
    // Like load() but silent when the file does not exist (an optional asset).
    template <class T>
    static std::shared_ptr<T> tryLoad(std::string_view path) {
        return std::static_pointer_cast<T>(loadAny(typeid(T), path, false));
    }
    // Every resource of type T directly in `folder` (not in its subfolders), by file name. A
    // name present with several candidate extensions counts once (the first extension wins).
    template <class T>
    static std::vector<std::shared_ptr<T>> loadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : loadAllAny(typeid(T), folder)) out.push_back(std::static_pointer_cast<T>(p));
        return out;
    }

    // The file `path` names for these extensions (in order), if one exists. Paths that are
    // absolute or climb out of the Resources folder ("..") name nothing.
    static std::optional<std::filesystem::path> locate(std::string_view path,
                                                       const std::vector<std::string>& extensions);
    // Resource paths (folder + "/" + name, no extension) of the files of type T in `folder`.
    template <class T>
    static std::vector<std::string> list(std::string_view folder) {
        return listAny(typeid(T), folder);
    }

    // The Resources folder: set explicitly, else Application::resourcesPath(). Setting it
    // clears the cache.
    static void setRoot(const std::filesystem::path& root);
    static std::filesystem::path root();

    // Drops every cached resource (holders keep theirs alive).
    static void clearCache();

    // ---- type-erased core
    static void registerAny(std::type_index type, std::string typeName, std::vector<std::string> extensions,
                            AnyLoader load);
    static bool hasLoaderFor(std::type_index type);
    static AnyPtr loadAny(std::type_index type, std::string_view path, bool logMissing);
    static std::vector<AnyPtr> loadAllAny(std::type_index type, std::string_view folder);
    static std::vector<std::string> listAny(std::type_index type, std::string_view folder);
    static std::string typeName(std::type_index type);
};

}  // namespace eng
