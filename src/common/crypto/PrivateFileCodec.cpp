#include "common/crypto/PrivateFileCodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/crypto/Crypto.h"
#include "engine/prefs/DurableWrites.h"

#ifndef ONEPATH_AES_KEY
#error "ONEPATH_AES_KEY must be set by the build (a 32-character key)"
#endif

namespace op {

namespace {

constexpr std::string_view kKey = ONEPATH_AES_KEY;
// The cipher functions throw CryptoError for any other key length; checking here turns that into a
// build failure.
static_assert(kKey.size() == 32, "ONEPATH_AES_KEY must be exactly 32 characters");

std::string errnoText(const char* what, const std::filesystem::path& p) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

// Closes the descriptor on every way out of the scope, thrown errors included; -1 means nothing
// was opened.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string PrivateFileCodec::Encode(std::string_view jsonText) {
    return crypto::base64Encode(crypto::aes256EcbEncrypt(kKey, jsonText));
}

// A byte-order mark and surrounding whitespace are what editors and copies add; neither
// belongs to the Base64 text or the JSON.
std::string_view PrivateFileCodec::Trim(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    // Text of whitespace alone ends here, since substr would throw for a start of npos.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    // The result is a view into the caller's text: for "  {}\n" first is 2 and last is 3, which
    // gives the 2 characters "{}".
    return text.substr(first, last - first + 1);
}

std::string PrivateFileCodec::Decode(std::string_view fileText) {
    auto bytes = crypto::base64Decode(Trim(fileText));
    if (!bytes) throw DataFileError("private file is not valid Base64");
    auto plain = crypto::aes256EcbDecrypt(kKey, *bytes);
    if (!plain) throw DataFileError("private file does not decrypt");
    // Copied into a string because the trimmed view points into the local `plain`.
    return std::string(Trim(*plain));
}

std::filesystem::path PrivateFileCodec::LastGood(const std::filesystem::path& file) {
    auto bak = file;
    bak += ".bak";
    return bak;
}

namespace {

// Gives the current `file` the second name "<file>.bak" before it is replaced. A link costs no
// data write and no sync of its own: the folder sync after the replacing rename covers it. Best
// effort; where links are not supported the last good copy is simply not kept.
void keepLastGood(const std::filesystem::path& file, const std::string& suffix) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    const auto bak = PrivateFileCodec::LastGood(file);
    auto tmp = bak;
    tmp += suffix;
    ::unlink(tmp.c_str());
    if (::link(file.c_str(), tmp.c_str()) != 0) return;
    if (::rename(tmp.c_str(), bak.c_str()) != 0) ::unlink(tmp.c_str());
}

}  // namespace

void PrivateFileCodec::WriteAtomically(const std::filesystem::path& file, std::string_view content,
                                       AtomicWrite how) {
    std::error_code ec;
    const auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::filesystem::create_directories(dir, ec);
    if (ec) throw DataFileError("cannot create folder " + dir.string() + ": " + ec.message());

    // Unique per process and call, so two writers of one file never share a temporary.
    static std::atomic<unsigned> counter{0};
    const std::string suffix =
        ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
    auto tmp = file;
    tmp += suffix;

    eng::durable::Point("private file " + file.filename().string());
    {
        Fd out;
        // A fresh file of our own: never one that is there already, never through a link.
        ::unlink(tmp.c_str());
        out.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out.fd < 0) throw DataFileError(errnoText("cannot create", tmp));
        const char* p = content.data();
        std::size_t left = content.size();
        while (left > 0) {
            const ssize_t n = ::write(out.fd, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                const auto msg = errnoText("cannot write", tmp);
                ::unlink(tmp.c_str());
                throw DataFileError(msg);
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        // fdatasync also writes the size, which is all a reader needs of the metadata.
        if (!eng::durable::DataSync(out.fd, tmp)) {
            const auto msg = errnoText("cannot sync", tmp);
            ::unlink(tmp.c_str());
            throw DataFileError(msg);
        }
    }
    eng::durable::Point("private file rename " + file.filename().string());
    if (how.keepLastGood) keepLastGood(file, suffix);
    if (!eng::durable::Rename(tmp, file)) {
        const auto msg = errnoText("cannot replace", file);
        ::unlink(tmp.c_str());
        throw DataFileError(msg);
    }
    if (how.syncFolder) eng::durable::SyncFolder(dir);  // the rename is durable once the folder is synced
}

std::string PrivateFileCodec::ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataFileError("cannot open " + file.string());
    std::ostringstream ss;
    // For an empty file this sets the fail bit on `ss`, not on `in`, so the result is an empty
    // string and no error.
    ss << in.rdbuf();
    if (in.bad()) throw DataFileError("cannot read " + file.string());
    return std::move(ss).str();
}

}  // namespace op
