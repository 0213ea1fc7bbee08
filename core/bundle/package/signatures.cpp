#include "bundle/package/signatures.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "base/hex_bytes.h"
#include "base/unicode.h"
#include "bundle/records/documents/signature_file.h"

namespace tandra::bundle {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::string signature_file_text(const Ed25519PublicKey& key, std::span<const uint8_t> signature) {
    return write_signature_file(SignatureFile{hex_lower(key), hex_lower(signature)});
}

std::string sign_message(std::string_view message, const SigningKey& key) {
    std::unique_ptr<EVP_PKEY, KeyFree> secret(EVP_PKEY_new_raw_private_key(
        EVP_PKEY_ED25519, nullptr, key.secret.data(), key.secret.size()));
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    std::array<uint8_t, 64> signature{};
    size_t length = signature.size();
    if (!secret || !context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, secret.get()) != 1 ||
        EVP_DigestSign(context.get(), signature.data(), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
        signature.fill(0);  // a signature nothing accepts
    }
    return signature_file_text(key.public_key, signature);
}

struct Decoded {
    Ed25519PublicKey key{};
    std::array<uint8_t, 64> signature{};
};

std::optional<Decoded> decode(std::string_view file) {
    auto read = read_signature_file_text(file);
    if (!read) {
        return std::nullopt;
    }
    auto key = hex_to_bytes(trim_white_space(read->key));
    auto signature = hex_to_bytes(trim_white_space(read->signature));
    if (!key || !signature || key->size() != 32 || signature->size() != 64) {
        return std::nullopt;
    }
    Decoded out;
    std::copy(key->begin(), key->end(), out.key.begin());
    std::copy(signature->begin(), signature->end(), out.signature.begin());
    return out;
}

bool is_trusted(const Ed25519PublicKey& key, std::span<const Ed25519PublicKey> trusted) {
    return std::ranges::find(trusted, key) != trusted.end();
}

std::string countersigned_message(std::string_view manifest, std::string_view signature_file) {
    std::string message(countersignature_domain);
    message += manifest;
    message += '\n';
    message += signature_file;
    return message;
}

}  // namespace

std::optional<SigningKey> signing_key_from_seed(std::span<const uint8_t, 32> seed) {
    std::unique_ptr<EVP_PKEY, KeyFree> secret(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
    SigningKey key;
    size_t length = key.public_key.size();
    if (!secret || EVP_PKEY_get_raw_public_key(secret.get(), key.public_key.data(), &length) != 1) {
        return std::nullopt;
    }
    std::copy(seed.begin(), seed.end(), key.secret.begin());
    return key;
}

std::string sign_manifest(std::string_view manifest, const SigningKey& key) {
    return sign_message(manifest, key);
}

std::string countersign_manifest(std::string_view manifest, std::string_view signature_file,
                                 const SigningKey& key) {
    return sign_message(countersigned_message(manifest, signature_file), key);
}

std::optional<SignatureState> verify_signature(std::string_view manifest,
                                               std::string_view signature_file,
                                               std::span<const Ed25519PublicKey> trusted) {
    auto decoded = decode(signature_file);
    if (!decoded || !ed25519_verifies_strictly(decoded->key, decoded->signature, manifest)) {
        return std::nullopt;
    }
    return SignatureState{
        .signing = is_trusted(decoded->key, trusted) ? Signing::publisher : Signing::self_signed,
        .key = hex_lower(decoded->key),
        .developer_key = {},
    };
}

std::optional<Countersignature> verify_countersignature(std::string_view manifest,
                                                        std::string_view signature_file,
                                                        std::string_view countersignature_file,
                                                        std::span<const Ed25519PublicKey> trusted) {
    auto decoded = decode(countersignature_file);
    if (!decoded || !ed25519_verifies_strictly(decoded->key, decoded->signature,
                                               countersigned_message(manifest, signature_file))) {
        return std::nullopt;
    }
    if (!is_trusted(decoded->key, trusted)) {
        return Countersignature{};
    }
    return Countersignature{hex_lower(decoded->key)};
}

}  // namespace tandra::bundle
