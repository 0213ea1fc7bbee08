#pragma once
// What the update tests share: the downloads' stand-in (update_stand_in.py beside this file, run
// by Debian's Python on 127.0.0.1 and stopped when the test ends), an Ed25519 signer made by
// OpenSSL, release manifests and histories written and signed as the release tooling would,
// and a scratch folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bundle/package/ed25519_check.h"
#include "json/value.h"
#include "update/update_error.h"

namespace tandra::update_testing {

struct SeenRequest {
    std::string path;
    std::optional<std::string> range;
    std::optional<std::string> authorization;
};

class UpdateStandIn {
  public:
    UpdateStandIn();  // a failed start is a test failure, never a skip
    ~UpdateStandIn();
    UpdateStandIn(const UpdateStandIn&) = delete;
    UpdateStandIn& operator=(const UpdateStandIn&) = delete;

    // "http://127.0.0.1:<port>" and the path.
    std::string address(std::string_view path) const;
    // Serves `bytes` at `path` (beginning with '/') from now on.
    void put(std::string_view path, std::string_view bytes) const;
    // How each path is answered (see update_stand_in.py): a JSON object by path.
    void set_rules(const json::Value& rules) const;
    // Lets a held answer go on past its `number`th hold (from 1).
    void release(int number = 1) const;
    std::vector<SeenRequest> requests() const;
    // The requests for one path.
    std::vector<SeenRequest> requests_for(std::string_view path) const;

  private:
    std::filesystem::path folder_;
    int child_ = -1;
    int port_ = 0;
};

class TestSigner {
  public:
    explicit TestSigner(unsigned char seed);  // the same key in every run
    ~TestSigner();
    TestSigner(const TestSigner&) = delete;
    TestSigner& operator=(const TestSigner&) = delete;

    const Ed25519PublicKey& public_key() const { return public_key_; }
    std::string public_key_hex() const;
    std::string signature_hex(std::string_view message) const;

  private:
    void* key_;  // EVP_PKEY
    Ed25519PublicKey public_key_{};
};

// An envelope around `manifest`, signed over the domain text and the manifest.
std::string signed_envelope(const TestSigner& signer, std::string_view manifest,
                            std::string_view domain = "tandra-studio release manifest v1\n");

struct TestArtifact {
    std::string url;
    std::string bytes;  // its size and SHA-256 are written from these
    std::string os = "linux";
    std::string arch = "x86_64";
    std::string package = "tarball";
};

// A schema-1 manifest of "tandra-studio" as JSON text.
std::string manifest_text(std::string_view channel, uint64_t sequence, std::string_view version,
                          const std::vector<TestArtifact>& artifacts,
                          const std::vector<std::string>& withdrawn = {},
                          std::string_view notes = "");

// A channel history: each version published once.
std::string history_text(std::string_view channel, const std::vector<std::string>& versions);
std::string release_record_text(std::string_view version, std::string_view notes);

std::string sha256_hex(std::string_view bytes);

// A fresh folder under the temporary folder, removed when this ends.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The sentence of a failed result, "no error" for a good one.
std::string update_failure_text(const auto& result) {
    return result ? std::string("no error") : update::describe_update_error(result.error());
}

std::string file_bytes(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tandra::update_testing
