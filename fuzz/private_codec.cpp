// The codec of the private files (Skin.json, Order.json): any file content decodes to text or
// to a reported error, and any text survives an encode and decode unchanged but for the
// surrounding whitespace (and byte-order mark) that reading forgives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/crypto/PrivateFileCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        (void)op::PrivateFileCodec::Decode(bytes);
    } catch (const op::DataFileError&) {
    }
    const std::string_view kept = op::PrivateFileCodec::Trim(bytes);
    if (op::PrivateFileCodec::Decode(op::PrivateFileCodec::Encode(bytes)) != kept) __builtin_trap();
    return 0;
}
