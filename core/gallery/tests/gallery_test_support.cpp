#include "gallery_test_support.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <algorithm>
#include <iterator>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "json/write.h"

namespace tandra::gallery_testing {
namespace {

EVP_PKEY* as_key(void* key) {
    return static_cast<EVP_PKEY*>(key);
}

json::Value test_asset(std::string_view url, char digit) {
    json::Object asset;
    asset.emplace("url", std::string(url));
    asset.emplace("sha256", std::string(64, digit));
    asset.emplace("size", 1234);
    return json::Value(std::move(asset));
}

}  // namespace

TestSigner::TestSigner() : key_(nullptr) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
        EVP_PKEY_keygen(context.get(), &key) != 1) {
        throw std::runtime_error("OpenSSL made no Ed25519 key");
    }
    key_ = key;
    take_public_key();
}

TestSigner::TestSigner(unsigned char seed) : key_(nullptr) {
    unsigned char seed_bytes[32];
    std::fill(std::begin(seed_bytes), std::end(seed_bytes), seed);
    key_ = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed_bytes, sizeof seed_bytes);
    if (key_ == nullptr) {
        throw std::runtime_error("OpenSSL made no Ed25519 key from the seed");
    }
    take_public_key();
}

void TestSigner::take_public_key() {
    size_t length = public_key_.size();
    if (EVP_PKEY_get_raw_public_key(as_key(key_), public_key_.data(), &length) != 1 ||
        length != 32) {
        throw std::runtime_error("OpenSSL gave no raw public key");
    }
}

TestSigner::~TestSigner() {
    EVP_PKEY_free(as_key(key_));
}

std::string TestSigner::public_key_hex() const {
    return lower_hex_text(std::string_view(reinterpret_cast<const char*>(public_key_.data()), 32));
}

std::string TestSigner::signature_hex(std::string_view message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    unsigned char signature[64];
    size_t length = sizeof signature;
    if (!context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, as_key(key_)) != 1 ||
        EVP_DigestSign(context.get(), signature, &length,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1 ||
        length != 64) {
        throw std::runtime_error("OpenSSL did not sign");
    }
    return lower_hex_text(std::string_view(reinterpret_cast<const char*>(signature), 64));
}

std::string envelope_text(const EnvelopeParts& parts) {
    json::Object envelope;
    envelope.emplace("format", parts.format);
    envelope.emplace("key", parts.key);
    envelope.emplace("signature", parts.signature);
    envelope.emplace("manifest", parts.manifest);
    return json::to_pretty_text(json::Value(std::move(envelope)));
}

EnvelopeParts signed_parts(const TestSigner& signer, std::string_view manifest,
                           std::string_view domain) {
    EnvelopeParts parts;
    parts.key = signer.public_key_hex();
    parts.signature = signer.signature_hex(std::string(domain) + std::string(manifest));
    parts.manifest = std::string(manifest);
    return parts;
}

json::Value good_index_document() {
    const std::string creator_key(64, 'c');

    json::Object publisher;
    publisher.emplace("name", "Example Studio");
    publisher.emplace("first_party", false);
    publisher.emplace("key", creator_key);

    json::Object theme;
    theme.emplace("id", "dusk");
    theme.emplace("appearance", "dark");
    json::Object based_on;
    based_on.emplace("id", "night");
    based_on.emplace("name", "Night Sky");
    based_on.emplace("author", "Tandra");
    theme.emplace("based_on", std::move(based_on));

    json::Value shot = test_asset("https://cdn.example.com/dusk.png", 'b');
    shot.if_object()->emplace("caption", "The dark look");
    json::Object art;
    art.emplace("icon", test_asset("https://cdn.example.com/icon.png", 'a'));
    art.emplace("screenshots", json::Array{shot});

    json::Object newer;
    newer.emplace("version", "2.0.0");
    newer.emplace("date", "2026-11-20");
    newer.emplace("min_studio", "1.4.0");
    newer.emplace("bundle", test_asset("https://cdn.example.com/dusk-2.0.0.zip", 'd'));
    json::Object older;
    older.emplace("version", "1.10.0");
    older.emplace("date", "2026-03-02");
    older.emplace("bundle", test_asset("http://127.0.0.1:8080/dusk-1.10.0.zip", 'e'));

    json::Object item;
    item.emplace("id", "com.example.dusk");
    item.emplace("category", "themes");
    item.emplace("name", "Dusk");
    item.emplace("summary", "A dark theme");
    item.emplace("publisher", std::move(publisher));
    item.emplace("license", "CC-BY-4.0");
    item.emplace("theme", std::move(theme));
    item.emplace("art", std::move(art));
    item.emplace("homepage", "https://example.com/dusk");
    item.emplace("versions",
                 json::Array{json::Value(std::move(newer)), json::Value(std::move(older))});

    json::Object collection;
    collection.emplace("id", "featured");
    collection.emplace("title", "Featured");
    collection.emplace("items", json::Array{json::Value("com.example.dusk")});

    json::Object creator;
    creator.emplace("name", "Example Studio");
    creator.emplace("key", creator_key);
    creator.emplace("website", "https://example.com");
    json::Object own_creator;
    own_creator.emplace("name", "Tandra");
    own_creator.emplace("first_party", true);

    json::Object revocation;
    revocation.emplace("id", "com.example.old");
    revocation.emplace("sha256", json::Array{json::Value(std::string(64, 'f'))});
    revocation.emplace("reason", "It broke scenes");
    revocation.emplace("date", "2026-11-30");

    json::Object index;
    index.emplace("schema", 1);
    index.emplace("product", "tandra-gallery");
    index.emplace("sequence", 7);
    index.emplace("published_at", "2026-12-01T00:00:00Z");
    index.emplace("submit_url", "https://gallery.example.com/submit");
    index.emplace("items", json::Array{json::Value(std::move(item))});
    index.emplace("collections", json::Array{json::Value(std::move(collection))});
    index.emplace("publishers", json::Array{json::Value(std::move(creator)),
                                            json::Value(std::move(own_creator))});
    index.emplace("revoked", json::Array{json::Value(std::move(revocation))});
    return json::Value(std::move(index));
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string lower_hex_text(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0f]);
    }
    return out;
}

ScratchFolder::ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tandra-gallery-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no scratch folder");
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tandra::gallery_testing
