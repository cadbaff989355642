#include "engine/resources/Resources.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/resources/AssetFiles.h"
#include "engine/resources/Template.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

struct LoaderEntry {
    std::string typeName;
    std::vector<std::string> extensions;
    Resources::AnyLoader load;
};

struct State {
    std::map<std::type_index, LoaderEntry> loaders;
    // Keyed by type as well as path, so one path can be loaded as two different types without the
    // results mixing.
    std::map<std::pair<std::type_index, std::string>, Resources::AnyPtr, std::less<>> cache;
    // Unset until setRoot() is called; root() then falls back to the application's resources path.
    std::optional<fs::path> root;
    bool builtins = false;
};

State& state() {
    static State s;
    return s;
}

// Entry point for lookups, which need the built-in loaders. The flag is set before registering
// them, so a call that comes back here meanwhile returns at once instead of starting over.
State& ready() {
    State& s = state();
    if (!s.builtins) {
        s.builtins = true;
        registerBuiltinResourceLoaders();
    }
    return s;
}

// "a/b/c" with empty segments dropped; nullopt for absolute paths and ".." segments, which
// would leave the Resources folder.
std::optional<std::string> normalize(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string out;
    std::size_t i = 0;
    // The <= lets a trailing slash end in one last empty segment, which is dropped: "a//./b/"
    // becomes "a/b".
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view seg = path.substr(i, j - i);
        // Only a whole segment counts, so a name such as "a..b" passes.
        if (seg == "..") return std::nullopt;
        if (!seg.empty() && seg != ".") {
            if (!out.empty()) out += '/';
            out += seg;
        }
        i = j + 1;
    }
    // A path made only of "." and slashes names nothing; listAny() handles the top folder by
    // itself for this reason.
    if (out.empty()) return std::nullopt;
    return out;
}

std::string demangled(std::type_index type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : type.name();
    std::free(d);
    return out;
}

std::string joinExtensions(const std::vector<std::string>& exts) {
    std::string s;
    for (const auto& e : exts) s += (s.empty() ? "" : ", ") + e;
    return s;
}

// File stems of `dir` with one of `exts` (first extension wins), sorted by name.
std::vector<std::string> stemsIn(const fs::path& dir, const std::vector<std::string>& exts) {
    std::map<std::string, std::size_t> best;  // stem -> index of its extension
    for (const std::string& name : assets::list(dir)) {
        const fs::path file(name);
        std::string ext = file.extension().string();
        auto e = std::find(exts.begin(), exts.end(), ext);
        if (e == exts.end()) continue;
        std::size_t rank = static_cast<std::size_t>(e - exts.begin());
        auto [pos, inserted] = best.emplace(file.stem().string(), rank);
        if (!inserted) pos->second = std::min(pos->second, rank);
    }
    std::vector<std::string> out;
    out.reserve(best.size());
    for (auto& [stem, rank] : best) out.push_back(stem);
    return out;
}

}  // namespace

// Registering a type again replaces its loader. This uses state() rather than ready(), so it does
// not itself trigger the built-in registration.
void Resources::registerAny(std::type_index type, std::string typeName, std::vector<std::string> extensions,
                            AnyLoader load) {
    State& s = state();
    s.loaders[type] = LoaderEntry{std::move(typeName), std::move(extensions), std::move(load)};
    // Resources loaded the old way must not be served any more.
    for (auto it = s.cache.begin(); it != s.cache.end();)
        it = it->first.first == type ? s.cache.erase(it) : std::next(it);
}

bool Resources::hasLoaderFor(std::type_index type) {
    return ready().loaders.count(type) != 0;
}

std::string Resources::typeName(std::type_index type) {
    State& s = ready();
    auto it = s.loaders.find(type);
    // Types without a loader still get a readable name for messages, taken from the C++ type.
    return it == s.loaders.end() ? demangled(type) : it->second.typeName;
}

std::optional<fs::path> Resources::locate(std::string_view path, const std::vector<std::string>& extensions) {
    auto norm = normalize(path);
    if (!norm) return std::nullopt;
    fs::path base = root();
    for (const auto& ext : extensions) {
        fs::path file = base / (*norm + ext);
        if (assets::exists(file)) return file;
    }
    return std::nullopt;
}

// Returns null on every failure and does not cache it, so a later call tries again and can succeed
// once the file is there. logMissing silences only the missing-file message; a bad path, an
// unknown type or a failing loader is still logged.
Resources::AnyPtr Resources::loadAny(std::type_index type, std::string_view path, bool logMissing) {
    State& s = ready();
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        Log::errorf("Resources: no loader for type {} (asked for \"{}\")", demangled(type), path);
        return nullptr;
    }
    auto norm = normalize(path);
    if (!norm) {
        Log::errorf("Resources: \"{}\" is not a resource path (relative, without \"..\")", path);
        return nullptr;
    }
    // The normalised path is the key, so "a//b" and "a/b" share one cached resource.
    auto key = std::make_pair(type, *norm);
    if (auto hit = s.cache.find(key); hit != s.cache.end()) return hit->second;

    // Copies: the loader may register or load other resources while it runs.
    const LoaderEntry entry = loader->second;
    auto file = locate(*norm, entry.extensions);
    if (!file) {
        if (logMissing)
            Log::errorf("Resources: no {} at \"{}\" (looked for {} in {})", entry.typeName, *norm,
                        joinExtensions(entry.extensions), root().string());
        return nullptr;
    }
    AnyPtr p;
    // An exception derived from std::exception becomes a logged null, so one broken file does not
    // unwind into the caller.
    try {
        p = entry.load(*file, *norm);
    } catch (const std::exception& e) {
        Log::errorf("Resources: loading {} \"{}\" from {} failed: {}", entry.typeName, *norm, file->string(),
                    e.what());
        return nullptr;
    }
    if (!p) {
        Log::errorf("Resources: {} \"{}\" could not be loaded from {}", entry.typeName, *norm,
                    file->string());
        return nullptr;
    }
    // Stored by key after the loader has returned, since nested loads or registrations may have
    // changed the map in the meantime.
    s.cache[key] = p;
    return p;
}

std::vector<std::string> Resources::listAny(std::type_index type, std::string_view folder) {
    State& s = ready();
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        Log::errorf("Resources: no loader for type {} (asked for folder \"{}\")", demangled(type), folder);
        return {};
    }
    auto norm = normalize(folder);
    bool top = folder.empty() || folder == "/" || folder == ".";
    if (!norm && !top) {
        Log::errorf("Resources: \"{}\" is not a resource folder (relative, without \"..\")", folder);
        return {};
    }
    fs::path dir = top ? root() : root() / *norm;
    std::vector<std::string> stems = stemsIn(dir, loader->second.extensions);
    std::error_code ec;
    if (stems.empty() && !fs::is_directory(dir, ec) && assets::list(dir).empty()) {
        Log::errorf("Resources: no folder \"{}\" in {}", folder, root().string());
        return {};
    }
    std::vector<std::string> out;
    out.reserve(stems.size());
    for (auto& stem : stems) out.push_back(top ? stem : *norm + "/" + stem);
    return out;
}

// Entries that fail to load are logged and left out, so the result can be shorter than the listing
// and its indexes need not match. The order is that of the sorted names.
std::vector<Resources::AnyPtr> Resources::loadAllAny(std::type_index type, std::string_view folder) {
    std::vector<AnyPtr> out;
    for (const auto& path : listAny(type, folder))
        if (auto p = loadAny(type, path, true)) out.push_back(std::move(p));
    return out;
}

void Resources::setRoot(const fs::path& root) {
    State& s = state();
    s.root = root;
    s.cache.clear();
    assets::reset();
}

fs::path Resources::root() {
    State& s = state();
    return s.root ? *s.root : Application::resourcesPath();
}

void Resources::clearCache() {
    state().cache.clear();
}

}  // namespace eng
