#include "secrets/fingerprint.h"

#include <openssl/evp.h>

#include <array>

#include "base/fatal.h"
#include "base/unicode.h"

namespace tandra {
namespace {

// 22 lower-case ASCII letters and a zero byte; changing it would make every stored fingerprint
// stop matching.
constexpr std::string_view fingerprint_label{"tandrastreamkeyprintva\0", 23};
static_assert(fingerprint_label.size() == 23);

}  // namespace

std::string stream_key_fingerprint(std::string_view id, std::string_view key) {
    const std::string_view trimmed = trim_white_space(key);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const char zero = 0;
    const bool ok = ctx != nullptr && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
                    EVP_DigestUpdate(ctx, fingerprint_label.data(),
                                     fingerprint_label.size()) == 1 &&
                    EVP_DigestUpdate(ctx, id.data(), id.size()) == 1 &&
                    EVP_DigestUpdate(ctx, &zero, 1) == 1 &&
                    EVP_DigestUpdate(ctx, trimmed.data(), trimmed.size()) == 1 &&
                    EVP_DigestFinal_ex(ctx, digest.data(), &length) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok || length != 32) {
        fatal("stream_key_fingerprint: SHA-256 is not available");
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

}  // namespace tandra
