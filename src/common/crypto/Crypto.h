#pragma once
// The ciphers behind the encrypted private files: AES-256 in ECB mode (OpenSSL EVP) and
// standard Base64 (RFC 4648, "=" padding, no line breaks). Bytes travel in std::string.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace op::crypto {

class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string base64Encode(std::string_view bytes);
// Strict: the length is a multiple of 4, only the standard alphabet, "=" only at the end.
// Anything else (including line breaks) gives nullopt.
std::optional<std::string> base64Decode(std::string_view text);

// `key` must be exactly 32 bytes (throws CryptoError otherwise). With `pkcs7` the plain text is
// padded to whole blocks; without it its length must already be a multiple of 16.
std::string aes256EcbEncrypt(std::string_view key, std::string_view plain, bool pkcs7 = true);
// nullopt when the cipher text is not whole blocks or its padding is wrong (wrong key, damage).
std::optional<std::string> aes256EcbDecrypt(std::string_view key, std::string_view cipher, bool pkcs7 = true);

}  // namespace op::crypto
