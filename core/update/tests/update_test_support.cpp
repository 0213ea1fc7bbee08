#include "update_test_support.h"

#include <openssl/evp.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <thread>

#include "json/text_reader.h"
#include "json/write.h"

extern char** environ;

namespace tandra::update_testing {
namespace {

// A bound only a real hang reaches.
constexpr std::chrono::seconds start_bound{30};

std::string hex_of(const unsigned char* bytes, size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

std::filesystem::path fresh_folder(std::string_view stem) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary folder");
    }
    return pattern;
}

std::optional<std::string> text_member(const json::Value& object, std::string_view key) {
    const json::Value* found = object.find(key);
    if (found == nullptr || !found->is_string()) {
        return std::nullopt;
    }
    return *found->if_string();
}

}  // namespace

UpdateStandIn::UpdateStandIn() {
    folder_ = fresh_folder("tandra-update-stand-in");
    std::filesystem::create_directories(folder_ / "files");
    if (::access("/usr/bin/python3", X_OK) != 0) {
        ADD_FAILURE() << "python3 is missing";
        return;
    }
#ifdef TANDRA_UPDATE_STAND_IN
    const std::string script = TANDRA_UPDATE_STAND_IN;  // a program built elsewhere names it
#else
    const std::string script =
        (std::filesystem::path(__FILE__).parent_path() / "update_stand_in.py").string();
#endif
    const std::string folder = folder_.string();
    std::string python = "/usr/bin/python3";
    char* argv[] = {python.data(), const_cast<char*>(script.c_str()),
                    const_cast<char*>(folder.c_str()), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, python.c_str(), nullptr, nullptr, argv, environ) != 0) {
        ADD_FAILURE() << "the downloads' stand-in didn't start";
        return;
    }
    child_ = child;
    const auto until = std::chrono::steady_clock::now() + start_bound;
    while (!std::filesystem::exists(folder_ / "port") && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(folder_ / "port");
    if (!(in >> port_)) {
        port_ = 0;
        ADD_FAILURE() << "the downloads' stand-in didn't listen";
    }
}

UpdateStandIn::~UpdateStandIn() {
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        int status = 0;
        ::waitpid(child_, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string UpdateStandIn::address(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void UpdateStandIn::put(std::string_view path, std::string_view bytes) const {
    const std::filesystem::path target = folder_ / "files" / std::string(path.substr(1));
    std::filesystem::create_directories(target.parent_path());
    write_file(target.string() + ".part", bytes);
    std::filesystem::rename(target.string() + ".part", target);
}

void UpdateStandIn::set_rules(const json::Value& rules) const {
    write_file(folder_ / "rules.json.part", json::to_compact_text(rules));
    std::filesystem::rename(folder_ / "rules.json.part", folder_ / "rules.json");
}

void UpdateStandIn::release(int number) const {
    write_file(folder_ / ("release-" + std::to_string(number)), "");
}

std::vector<SeenRequest> UpdateStandIn::requests() const {
    std::vector<SeenRequest> seen;
    std::ifstream in(folder_ / "requests");
    for (std::string line; std::getline(in, line);) {
        auto value = json::parse_json_value(line);
        if (!value) {
            ADD_FAILURE() << "a request line that isn't JSON: " << line;
            continue;
        }
        seen.push_back({text_member(*value, "path").value_or(""), text_member(*value, "range"),
                        text_member(*value, "authorization")});
    }
    return seen;
}

std::vector<SeenRequest> UpdateStandIn::requests_for(std::string_view path) const {
    std::vector<SeenRequest> seen = requests();
    std::erase_if(seen, [&](const SeenRequest& r) { return r.path != path; });
    return seen;
}

TestSigner::TestSigner(unsigned char seed) : key_(nullptr) {
    unsigned char seed_bytes[32];
    std::fill(std::begin(seed_bytes), std::end(seed_bytes), seed);
    EVP_PKEY* key =
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed_bytes, sizeof seed_bytes);
    if (key == nullptr) {
        throw std::runtime_error("OpenSSL made no Ed25519 key from the seed");
    }
    key_ = key;
    size_t length = public_key_.size();
    if (EVP_PKEY_get_raw_public_key(key, public_key_.data(), &length) != 1 || length != 32) {
        throw std::runtime_error("OpenSSL gave no raw public key");
    }
}

TestSigner::~TestSigner() {
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

std::string TestSigner::public_key_hex() const {
    return hex_of(public_key_.data(), public_key_.size());
}

std::string TestSigner::signature_hex(std::string_view message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    unsigned char signature[64];
    size_t length = sizeof signature;
    if (!context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr,
                           static_cast<EVP_PKEY*>(key_)) != 1 ||
        EVP_DigestSign(context.get(), signature, &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
        throw std::runtime_error("OpenSSL didn't sign");
    }
    return hex_of(signature, length);
}

std::string signed_envelope(const TestSigner& signer, std::string_view manifest,
                            std::string_view domain) {
    json::Object envelope;
    envelope.emplace("format", "tandra-signed-manifest/1");
    envelope.emplace("key", signer.public_key_hex());
    envelope.emplace("signature", signer.signature_hex(std::string(domain) + std::string(manifest)));
    envelope.emplace("manifest", std::string(manifest));
    return json::to_compact_text(json::Value(std::move(envelope)));
}

std::string sha256_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return hex_of(digest, length);
}

std::string manifest_text(std::string_view channel, uint64_t sequence, std::string_view version,
                          const std::vector<TestArtifact>& artifacts,
                          const std::vector<std::string>& withdrawn, std::string_view notes) {
    json::Array listed;
    for (const TestArtifact& artifact : artifacts) {
        json::Object entry;
        entry.emplace("os", artifact.os);
        entry.emplace("arch", artifact.arch);
        entry.emplace("package", artifact.package);
        entry.emplace("url", artifact.url);
        entry.emplace("sha256", sha256_hex(artifact.bytes));
        entry.emplace("size", static_cast<uint64_t>(artifact.bytes.size()));
        listed.push_back(json::Value(std::move(entry)));
    }
    json::Array pulled;
    for (const std::string& text : withdrawn) {
        pulled.push_back(text);
    }
    json::Object release;
    release.emplace("version", std::string(version));
    release.emplace("date", "2026-12-01");
    release.emplace("notes", std::string(notes));
    release.emplace("artifacts", std::move(listed));
    json::Object manifest;
    manifest.emplace("schema", 1);
    manifest.emplace("product", "tandra-studio");
    manifest.emplace("channel", std::string(channel));
    manifest.emplace("sequence", sequence);
    manifest.emplace("published_at", "2026-12-01T10:00:00Z");
    manifest.emplace("release", std::move(release));
    manifest.emplace("withdrawn", std::move(pulled));
    return json::to_compact_text(json::Value(std::move(manifest)));
}

std::string history_text(std::string_view channel, const std::vector<std::string>& versions) {
    json::Array published;
    for (const std::string& version : versions) {
        json::Object entry;
        entry.emplace("version", version);
        published.push_back(json::Value(std::move(entry)));
    }
    json::Object history;
    history.emplace("channel", std::string(channel));
    history.emplace("published", std::move(published));
    return json::to_compact_text(json::Value(std::move(history)));
}

std::string release_record_text(std::string_view version, std::string_view notes) {
    json::Object record;
    record.emplace("version", std::string(version));
    record.emplace("date", "2026-11-01");
    record.emplace("notes", std::string(notes));
    return json::to_compact_text(json::Value(std::move(record)));
}

ScratchFolder::ScratchFolder() : path_(fresh_folder("tandra-update-test")) {}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tandra::update_testing
