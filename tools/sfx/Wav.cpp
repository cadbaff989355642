/*
 * Converts mono 16-bit samples to and from WAV bytes in memory, and moves whole files between disk
 * and byte vectors. The put helpers append in little-endian order and the get helpers read the
 * same order back at fixed offsets, so encodeWav's field order and decodeWav's offsets must change
 * together. Failures come back as nullopt or false, not as exceptions thrown here.
 */
#include "Wav.h"

#include <fstream>
#include <iterator>

namespace sfx {
namespace {

// Lowest byte first: 22050 is 0x5622 and is stored as 22 56 00 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Does no bounds check, so the caller must ensure that at + 3 is inside b. The casts come before
// the shifts to keep the top byte out of a signed int's sign bit.
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t get16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}
bool tagAt(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<uint8_t> encodeWav(const Pcm& pcm) {
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    const uint32_t rate = static_cast<uint32_t>(pcm.sampleRate);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts everything after this field: three samples give 6 data bytes, 42 here and a 50-byte
    // file.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate * 2);  // byte rate
    put16(out, 2);         // block align
    put16(out, 16);        // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (int16_t s : pcm.samples) put16(out, static_cast<uint16_t>(s));
    return out;
}

std::optional<Pcm> decodeWav(const std::vector<uint8_t>& b) {
    // The size test must come first, as it makes every fixed header offset below readable and
    // keeps the later size subtractions from wrapping.
    if (b.size() < 44 || !tagAt(b, 0, "RIFF") || !tagAt(b, 8, "WAVE") || !tagAt(b, 12, "fmt ") ||
        !tagAt(b, 36, "data"))
        return std::nullopt;
    if (get32(b, 4) != b.size() - 8 || get32(b, 16) != 16 || get16(b, 20) != 1 || get16(b, 22) != 1 ||
        get16(b, 34) != 16 || get16(b, 32) != 2)
        return std::nullopt;
    const uint32_t dataBytes = get32(b, 40);
    // The data must fill the rest of the file exactly, so truncated files and files with trailing
    // chunks are rejected.
    if (dataBytes != b.size() - 44 || dataBytes % 2 != 0) return std::nullopt;
    Pcm pcm;
    pcm.sampleRate = static_cast<int>(get32(b, 24));
    if (get32(b, 28) != get32(b, 24) * 2) return std::nullopt;
    pcm.samples.resize(dataBytes / 2);
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = static_cast<int16_t>(get16(b, 44 + 2 * i));
    return pcm;
}

std::optional<std::vector<uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file yields an empty vector, which differs from the nullopt of a failed open.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state that is still seen here, and
    // flushing first brings out errors from buffered bytes.
    return static_cast<bool>(out.flush());
}

}  // namespace sfx
