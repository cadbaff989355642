#include "engine/prefs/PowerLoss.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace eng::storefaults::powerloss {

namespace {

namespace fs = std::filesystem;

using Image = std::optional<std::string>;  // the content on disk; empty when there is no file

struct Rename {
    std::string from, to;
    Image moved;  // what `from` durably held when it was renamed
};

struct Recorder {
    bool on = false;
    int cutAt = 0;
    int syncs = 0;
    std::map<std::string, Image> durable;
    std::vector<Rename> renames;
};

Recorder& rec() {
    static Recorder r;
    return r;
}

std::string key(const fs::path& p) {
    std::error_code ec;
    const fs::path abs = fs::absolute(p, ec);
    return (ec ? p : abs).lexically_normal().string();
}

Image contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void restore(const std::string& file, const Image& image) {
    std::error_code ec;
    if (!image) {
        fs::remove(file, ec);
        return;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(image->data(), static_cast<std::streamsize>(image->size()));
}

}  // namespace

void start(int cutAt) {
    Recorder& r = rec();
    r = Recorder{};
    r.on = true;
    r.cutAt = cutAt;
}

bool recording() {
    return rec().on;
}

int syncs() {
    return rec().syncs;
}

void track(const fs::path& file) {
    Recorder& r = rec();
    if (!r.on) return;
    const std::string k = key(file);
    if (!r.durable.contains(k)) r.durable.emplace(k, contentOf(k));
}

void trackNew(const fs::path& file) {
    Recorder& r = rec();
    if (r.on) r.durable.try_emplace(key(file), std::nullopt);
}

void beforeSync() {
    Recorder& r = rec();
    if (!r.on) return;
    if (++r.syncs == r.cutAt) {
        cut();
        std::raise(SIGKILL);
    }
}

void fileSynced(const fs::path& file) {
    Recorder& r = rec();
    if (!r.on) return;
    const std::string k = key(file);
    r.durable[k] = contentOf(k);
}

void fileDeleted(const fs::path& file) {
    Recorder& r = rec();
    if (r.on) r.durable[key(file)] = std::nullopt;
}

void renamed(const fs::path& from, const fs::path& to) {
    Recorder& r = rec();
    if (!r.on) return;
    const std::string f = key(from), t = key(to);
    r.renames.push_back({f, t, r.durable[f]});
}

void folderSynced(const fs::path& folder) {
    Recorder& r = rec();
    if (!r.on) return;
    const std::string dir = key(folder);
    std::vector<Rename> waiting;
    for (Rename& m : r.renames) {
        if (fs::path(m.to).parent_path().string() != dir) {
            waiting.push_back(std::move(m));
            continue;
        }
        r.durable[m.to] = std::move(m.moved);
        r.durable[m.from] = std::nullopt;
    }
    r.renames = std::move(waiting);
}

void cut() {
    Recorder& r = rec();
    if (!r.on) return;
    for (const auto& [file, image] : r.durable) restore(file, image);
    r.on = false;
}

}  // namespace eng::storefaults::powerloss
