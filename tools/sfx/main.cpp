// onepath-sfx: renders every sound of the game into an audio folder.
//
//   onepath-sfx --out assets/Resources/Audio      write all clips (byte-identical on every run)
//   onepath-sfx --verify assets/Resources/Audio   compare the folder with a fresh render
//   onepath-sfx --list                            print the clip paths
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Clips.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: onepath-sfx --out DIR | --verify DIR | --list\n");
    return 2;
}

int writeAll(const std::string& dir) {
    namespace fs = std::filesystem;
    int failures = 0;
    for (const sfx::Clip& c : sfx::renderAll()) {
        const fs::path file = fs::path(dir) / c.path;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (!sfx::writeFile(file.string(), sfx::encodeWav(c.pcm))) {
            std::fprintf(stderr, "onepath-sfx: cannot write %s\n", file.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%s  %.2f s\n", c.path.c_str(),
                    static_cast<double>(c.pcm.samples.size()) / c.pcm.sampleRate);
    }
    return failures ? 1 : 0;
}

int verify(const std::string& dir) {
    const auto problems = sfx::verifyAgainst(dir);
    for (const auto& p : problems) std::fprintf(stderr, "onepath-sfx: %s\n", p.c_str());
    if (problems.empty()) std::printf("onepath-sfx: %s matches a fresh render\n", dir.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto& name : sfx::effectNames()) std::printf("SFX/%s.wav\n", name.c_str());
        std::printf("%s\n", sfx::kMusicPath);
        return 0;
    }
    if (argc != 3) return usage();
    if (std::strcmp(argv[1], "--out") == 0) return writeAll(argv[2]);
    if (std::strcmp(argv[1], "--verify") == 0) return verify(argv[2]);
    return usage();
}
