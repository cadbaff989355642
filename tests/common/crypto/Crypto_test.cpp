/*
 * Checks AES-256 in ECB mode and Base64 against published vectors, then against round trips and
 * malformed input. Damaged data comes back as an empty optional, while a key of the wrong length
 * throws. Keys, plain texts and ciphers are raw byte strings, and the hex helpers only convert
 * them for the vectors and for failure messages.
 */
#include "common/crypto/Crypto.h"

#include <gtest/gtest.h>

#include "common/TestKey.h"

namespace {

using namespace op::crypto;

// NIST SP 800-38A, F.1.5 (encrypt) and F.1.6 (decrypt): ECB-AES256, four blocks.
TEST(Aes256Ecb, NistKnownAnswers) {
    const std::string key = bytesOfHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const std::string plain = bytesOfHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::string cipher = bytesOfHex(
        "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
        "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7");
    // The false argument turns padding off, so four blocks in give four blocks out; padding would
    // append a fifth and break the comparison.
    EXPECT_EQ(hexOf(aes256EcbEncrypt(key, plain, false)), hexOf(cipher));
    // The fallback text can never equal the plain text, so a refused decryption shows up as an
    // ordinary mismatch.
    EXPECT_EQ(aes256EcbDecrypt(key, cipher, false).value_or("?"), plain);
}

TEST(Aes256Ecb, PaddingRoundTripsAndDamageIsRefused) {
    const std::string key(32, 'k');
    // These lengths cross two block borders: 15 bytes give 16, 16 give 32 and 32 give 48, because
    // a full last block still gains a whole block of padding.
    for (std::size_t n = 0; n <= 33; ++n) {
        const std::string plain(n, 'x');
        const auto c = aes256EcbEncrypt(key, plain);
        EXPECT_EQ(c.size(), (n / 16 + 1) * 16) << n;  // PKCS#7 always adds 1..16 bytes
        EXPECT_EQ(aes256EcbDecrypt(key, c).value_or("?"), plain) << n;
    }
    const auto c = aes256EcbEncrypt(key, "{\"a\":1}");
    // ECB uses no random input, so this fixed pair of keys and text gives the same outcome on
    // every run.
    EXPECT_FALSE(aes256EcbDecrypt(std::string(32, 'K'), c).has_value());  // wrong key: bad padding
    EXPECT_FALSE(aes256EcbDecrypt(key, c.substr(0, 15)).has_value());     // not whole blocks
    EXPECT_FALSE(aes256EcbDecrypt(key, "").has_value());
    EXPECT_THROW(aes256EcbEncrypt("short", "x"), CryptoError);
}

// RFC 4648 section 10.
TEST(Base64, RfcVectorsBothWays) {
    const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(base64Encode(plain), text);
        EXPECT_EQ(base64Decode(text).value_or("?"), plain) << text;
    }
    // Covers every byte value, including zero and those above 127, which text vectors do not
    // reach.
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
        return s;
    }();
    EXPECT_EQ(base64Decode(base64Encode(all)).value_or("?"), all);
}

TEST(Base64, MalformedTextIsRefused) {
    // The last case has the right length and alphabet but stray bits: g is 100000 and h is 100001,
    // and only the top two bits belong to the single decoded byte, so the rest must be zero.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm 9v", "Zm9-", "Zg==Zg==", "=Zg=", "Zh=="}) {
        EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
    }
}

}  // namespace
