#pragma once
// What the gallery's tests sign with: an Ed25519 key pair made by OpenSSL, envelopes built
// around any manifest text, a small index that passes every rule, and a scratch folder.

#include <filesystem>
#include <string>
#include <string_view>

#include "gallery/gallery_error.h"
#include "gallery/signed_envelope.h"
#include "json/value.h"

namespace tandra::gallery_testing {

class TestSigner {
  public:
    TestSigner();  // a fresh key pair
    // The key pair whose 32-byte private seed is `seed` repeated: the same key in every run.
    explicit TestSigner(unsigned char seed);
    ~TestSigner();
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;

    const Ed25519PublicKey& public_key() const { return public_key_; }
    std::string public_key_hex() const;
    // The 128 hexadecimal digits of the signature over `message`.
    std::string signature_hex(std::string_view message) const;

  private:
    void take_public_key();
    void* key_;  // EVP_PKEY
    Ed25519PublicKey public_key_{};
};

struct EnvelopeParts {
    std::string format = std::string(signed_manifest_format);
    std::string key;
    std::string signature;
    std::string manifest;
};

// The envelope as JSON text.
std::string envelope_text(const EnvelopeParts& parts);

// The manifest signed by `signer` over `domain` and the manifest.
EnvelopeParts signed_parts(const TestSigner& signer, std::string_view manifest,
                           std::string_view domain);

// A gallery index with one theme, one collection, one creator and one revocation that passes
json::Value good_index_document();

std::string lower_hex_text(std::string_view bytes);

// The whole file, empty when it can't be read.
std::string file_bytes(const std::filesystem::path& path);

// The gallery's text of a failed result, "no error" for a good one.
std::string error_text_of(const auto& result) {
    return result ? std::string("no error") : gallery_error_text(result.error());
}

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace tandra::gallery_testing
