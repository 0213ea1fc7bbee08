#include "control/proto/primitives.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <memory>

#include "base/fatal.h"

namespace tandra::control {
namespace {

constexpr size_t tag_size = 16;

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct MacFree {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};
struct MacContextFree {
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

Key32 digest(const EVP_MD* type, std::span<const uint8_t> data) {
    Key32 out{};
    unsigned int size = 0;
    if (type == nullptr || EVP_Digest(data.data(), data.size(), out.data(), &size, type,
                                      nullptr) != 1 || size != out.size()) {
        fatal("the remote link's hash");
    }
    return out;
}

std::array<uint8_t, 12> nonce_bytes(uint64_t nonce) {
    std::array<uint8_t, 12> bytes{};
    for (int i = 0; i < 8; ++i) {
        bytes[4 + i] = static_cast<uint8_t>(nonce >> (8 * i));
    }
    return bytes;
}

std::unique_ptr<EVP_PKEY, KeyFree> private_key_of(const Key32& key) {
    std::unique_ptr<EVP_PKEY, KeyFree> pkey(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, key.data(), key.size()));
    if (!pkey) {
        fatal("the remote link's X25519 key");
    }
    return pkey;
}

std::unique_ptr<EVP_CIPHER_CTX, CipherFree> cipher_context(const Key32& key,
                                                          const std::array<uint8_t, 12>& iv,
                                                          bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_chacha20_poly1305(), nullptr,
                                      key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        fatal("the remote link's cipher");
    }
    return context;
}

}  // namespace

Key32 blake2s256(std::span<const uint8_t> data) { return digest(EVP_blake2s256(), data); }

Key32 sha256(std::span<const uint8_t> data) { return digest(EVP_sha256(), data); }

Key32 hmac_blake2s256(std::span<const uint8_t> key, std::span<const uint8_t> data) {
    static EVP_MAC* const hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (hmac == nullptr) {
        fatal("the remote link's HMAC");
    }
    std::unique_ptr<EVP_MAC_CTX, MacContextFree> context(EVP_MAC_CTX_new(hmac));
    char digest_name[] = "BLAKE2S-256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest_name, 0),
        OSSL_PARAM_construct_end()};
    Key32 out{};
    size_t size = 0;
    if (!context || EVP_MAC_init(context.get(), key.data(), key.size(), params) != 1 ||
        EVP_MAC_update(context.get(), data.data(), data.size()) != 1 ||
        EVP_MAC_final(context.get(), out.data(), &size, out.size()) != 1 || size != out.size()) {
        fatal("the remote link's HMAC");
    }
    return out;
}

Key32 x25519_public(const Key32& private_key) {
    const std::unique_ptr<EVP_PKEY, KeyFree> pkey = private_key_of(private_key);
    Key32 out{};
    size_t size = out.size();
    if (EVP_PKEY_get_raw_public_key(pkey.get(), out.data(), &size) != 1 || size != out.size()) {
        fatal("the remote link's X25519 key");
    }
    return out;
}

std::optional<Key32> x25519(const Key32& private_key, const Key32& public_key) {
    const std::unique_ptr<EVP_PKEY, KeyFree> mine = private_key_of(private_key);
    const std::unique_ptr<EVP_PKEY, KeyFree> theirs(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_X25519, nullptr, public_key.data(), public_key.size()));
    if (!theirs) {
        return std::nullopt;
    }
    const std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> context(
        EVP_PKEY_CTX_new(mine.get(), nullptr));
    Key32 out{};
    size_t size = out.size();
    if (!context || EVP_PKEY_derive_init(context.get()) != 1 ||
        EVP_PKEY_derive_set_peer(context.get(), theirs.get()) != 1 ||
        EVP_PKEY_derive(context.get(), out.data(), &size) != 1 || size != out.size()) {
        return std::nullopt;
    }
    return out;
}

std::vector<uint8_t> chacha_poly_seal(const Key32& key, uint64_t nonce,
                                      std::span<const uint8_t> associated,
                                      std::span<const uint8_t> plaintext) {
    return chacha_poly_seal_with_iv(key, nonce_bytes(nonce), associated, plaintext);
}

std::vector<uint8_t> chacha_poly_seal_with_iv(const Key32& key, const std::array<uint8_t, 12>& iv,
                                              std::span<const uint8_t> associated,
                                              std::span<const uint8_t> plaintext) {
    const auto context = cipher_context(key, iv, true);
    std::vector<uint8_t> out(plaintext.size() + tag_size);
    int length = 0;
    if (!associated.empty() &&
        EVP_CipherUpdate(context.get(), nullptr, &length, associated.data(),
                         static_cast<int>(associated.size())) != 1) {
        fatal("the remote link's cipher");
    }
    int written = 0;
    if (!plaintext.empty()) {
        if (EVP_CipherUpdate(context.get(), out.data(), &length, plaintext.data(),
                             static_cast<int>(plaintext.size())) != 1) {
            fatal("the remote link's cipher");
        }
        written = length;
    }
    if (EVP_CipherFinal_ex(context.get(), out.data() + written, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, tag_size,
                            out.data() + plaintext.size()) != 1) {
        fatal("the remote link's cipher");
    }
    return out;
}

std::optional<std::vector<uint8_t>> chacha_poly_open(const Key32& key, uint64_t nonce,
                                                     std::span<const uint8_t> associated,
                                                     std::span<const uint8_t> ciphertext) {
    if (ciphertext.size() < tag_size) {
        return std::nullopt;
    }
    const size_t size = ciphertext.size() - tag_size;
    const auto context = cipher_context(key, nonce_bytes(nonce), false);
    std::vector<uint8_t> out(size);
    int length = 0;
    std::array<uint8_t, tag_size> tag{};
    std::copy(ciphertext.begin() + static_cast<std::ptrdiff_t>(size), ciphertext.end(),
              tag.begin());
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, tag_size, tag.data()) != 1) {
        fatal("the remote link's cipher");
    }
    if (!associated.empty() &&
        EVP_CipherUpdate(context.get(), nullptr, &length, associated.data(),
                         static_cast<int>(associated.size())) != 1) {
        return std::nullopt;
    }
    int written = 0;
    if (size > 0) {
        if (EVP_CipherUpdate(context.get(), out.data(), &length, ciphertext.data(),
                             static_cast<int>(size)) != 1) {
            return std::nullopt;
        }
        written = length;
    }
    if (EVP_CipherFinal_ex(context.get(), out.data() + written, &length) != 1) {
        return std::nullopt;
    }
    return out;
}

}  // namespace tandra::control
