#include "common/crypto/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <memory>

namespace op::crypto {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr unsigned char kNotBase64 = 0xFF;

// Inverts the alphabet at compile time. Entries outside it keep the 0xFF mark, which cannot clash
// with a real value because those end at 63.
constexpr std::array<unsigned char, 256> makeDecodeTable() {
    std::array<unsigned char, 256> t{};
    for (auto& v : t) v = kNotBase64;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    return t;
}
constexpr auto kDecode = makeDecodeTable();

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// The save files must read the same on every machine, so the system's OpenSSL configuration
// (which can restrict or replace ciphers) is not loaded; neither are the error texts nor the
// lists of every cipher and digest, which the game never looks up by name. About half a
// megabyte less resident memory. Runs once, before the first cipher.
void initOnce() {
    [[maybe_unused]] static const int done =
        OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ADD_ALL_CIPHERS |
                                OPENSSL_INIT_NO_ADD_ALL_DIGESTS | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS,
                            nullptr);
}

std::optional<std::string> runCipher(std::string_view key, std::string_view in, bool encrypt, bool pkcs7) {
    if (key.size() != 32) throw CryptoError("AES-256 needs a 32-byte key");
    initOnce();
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw CryptoError("cannot create a cipher context");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        throw CryptoError("cannot initialise AES-256-ECB");
    EVP_CIPHER_CTX_set_padding(ctx.get(), pkcs7 ? 1 : 0);

    std::string out(in.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(n1) + static_cast<std::size_t>(n2));
    return out;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left over. "A" (0x41) fills two characters and gives "QQ==", while two
    // bytes fill three characters and take one '='.
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        const unsigned v = (p[i] << 16) | (rest == 2 ? p[i + 1] << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        // Padding counts only at the end of the last group. An '=' elsewhere is looked up like
        // other characters and refused, since it is not in the alphabet.
        if (last) pad = (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=');
        unsigned v = 0;
        for (int j = 0; j < 4; ++j) {
            const unsigned char c = static_cast<unsigned char>(text[i + j]);
            if (j >= 4 - pad) {
                // A padded place still shifts in six zero bits, so the bytes sit at the same
                // positions in v as in a full group. "QQ==" gives 0x410000, hence "A"; "QR=="
                // gives 0x411000 and is refused for its leftover bits.
                v <<= 6;
                continue;
            }
            const unsigned char d = kDecode[c];
            if (d == kNotBase64) return std::nullopt;
            v = (v << 6) | d;
        }
        out += static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(v & 0xFF);
        // Bits below the last whole byte must be zero in the canonical form.
        if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0)) return std::nullopt;
    }
    return out;
}

std::string aes256EcbEncrypt(std::string_view key, std::string_view plain, bool pkcs7) {
    auto r = runCipher(key, plain, true, pkcs7);
    if (!r) throw CryptoError(pkcs7 ? "AES-256-ECB encryption failed" : "plain text is not whole AES blocks");
    return std::move(*r);
}

std::optional<std::string> aes256EcbDecrypt(std::string_view key, std::string_view cipher, bool pkcs7) {
    // ECB output is whole blocks, and with PKCS#7 even an empty plain text yields one, so empty
    // input is refused too.
    if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
    return runCipher(key, cipher, false, pkcs7);
}

}  // namespace op::crypto
