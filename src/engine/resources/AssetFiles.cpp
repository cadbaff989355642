#include "engine/resources/AssetFiles.h"

#include <algorithm>
#include <set>

#include "engine/platform/Application.h"

namespace eng::assets {

namespace fs = std::filesystem;

namespace {

struct Index {
    bool read = false;
    fs::path root;                                            // the assets root it was read for
    std::optional<std::set<std::string, std::less<>>> files;  // set when the root ships an index
};

Index& index() {
    static Index idx;
    return idx;
}

std::optional<std::string> readAll(SDL_RWops* rw) {
    if (!rw) return std::nullopt;
    std::string out;
    if (const Sint64 size = SDL_RWsize(rw); size > 0) out.reserve(static_cast<std::size_t>(size));
    char buf[1 << 15];
    for (std::size_t n; (n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0;) out.append(buf, n);
    SDL_RWclose(rw);
    return out;
}

const Index& current() {
    Index& idx = index();
    const fs::path root = Application::dataPath();
    if (idx.read && idx.root == root) return idx;
    idx = Index{true, root, std::nullopt};
    if (auto text = readAll(SDL_RWFromFile((root / kIndexFile).string().c_str(), "rb"))) {
        auto& files = idx.files.emplace();
        std::size_t i = 0;
        while (i < text->size()) {
            std::size_t j = std::min(text->find('\n', i), text->size());
            std::string line = text->substr(i, j - i);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) files.insert(std::move(line));
            i = j + 1;
        }
    }
    return idx;
}

// `p` relative to the indexed root, when the root ships an index and `p` lies below it.
std::optional<std::string> indexed(const Index& idx, const fs::path& p) {
    if (!idx.files) return std::nullopt;
    const fs::path rel = p.lexically_normal().lexically_relative(idx.root);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    std::string s = rel.generic_string();
    while (!s.empty() && s.back() == '/') s.pop_back();
    if (s == ".") s.clear();
    return s;
}

}  // namespace

std::string indexOf(const fs::path& root) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        std::string rel = it->path().lexically_relative(root).generic_string();
        if (rel != kIndexFile) files.push_back(std::move(rel));
    }
    std::sort(files.begin(), files.end());
    std::string out;
    for (const auto& f : files) out += f + '\n';
    return out;
}

bool exists(const fs::path& file) {
    const Index& idx = current();
    if (auto rel = indexed(idx, file)) return idx.files->count(*rel) != 0;
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

std::vector<std::string> list(const fs::path& dir) {
    const Index& idx = current();
    std::vector<std::string> out;
    if (auto rel = indexed(idx, dir)) {
        std::string prefix = rel->empty() ? "" : *rel + "/";
        for (auto it = idx.files->lower_bound(prefix); it != idx.files->end(); ++it) {
            std::string_view f = *it;
            if (f.substr(0, prefix.size()) != prefix) break;
            f.remove_prefix(prefix.size());
            if (f.find('/') == std::string_view::npos) out.emplace_back(f);
        }
        return out;
    }
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (it->is_regular_file(fe)) out.push_back(it->path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

SDL_RWops* open(const fs::path& file) {
    if (!assets::exists(file)) {
        SDL_SetError("no file %s", file.string().c_str());
        return nullptr;
    }
    return SDL_RWFromFile(file.string().c_str(), "rb");
}

std::optional<std::string> read(const fs::path& file) {
    return readAll(open(file));
}

void reset() {
    index() = Index{};
}

}  // namespace eng::assets
