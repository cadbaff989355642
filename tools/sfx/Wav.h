#pragma once
// 16-bit PCM mono WAV, written and read back without any audio library.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sfx {

struct Pcm {
    int sampleRate = 22050;
    std::vector<int16_t> samples;
};

// The whole file: a 44-byte RIFF/WAVE header followed by little-endian samples.
std::vector<uint8_t> encodeWav(const Pcm& pcm);

// Accepts exactly what encodeWav writes (PCM, 1 channel, 16 bits); anything else is nullopt.
std::optional<Pcm> decodeWav(const std::vector<uint8_t>& bytes);

std::optional<std::vector<uint8_t>> readFile(const std::string& path);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace sfx
