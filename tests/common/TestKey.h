/*
 * Supplies tests with the configured key as text and with conversions between raw bytes and
 * lower-case hex.
 */
#pragma once
// The build's private-file key, read from the build's cache so that tests never carry a copy.

#include <fstream>
#include <string>

// Gives an empty string when the cache cannot be opened or has no such entry, so a caller has to
// check the length.
inline std::string buildAesKey() {
    std::ifstream in(std::string(ONEPATH_BINARY_DIR) + "/CMakeCache.txt");
    const std::string prefix = "ONEPATH_AES_KEY:STRING=";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return {};
}

inline std::string hexOf(const std::string& bytes) {
    static const char* d = "0123456789abcdef";
    std::string out;
    // Reading as unsigned keeps bytes from 0x80 up from becoming negative indexes into the digit
    // table.
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

inline std::string bytesOfHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}
