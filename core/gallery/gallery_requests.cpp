#include "gallery/gallery_requests.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/hex.h"
#include "gallery/gallery_fetch.h"
#include "gallery/gallery_lookups.h"
#include "gallery/gallery_refresh.h"
#include "json/record_io.h"
#include "json/write.h"

namespace tandra {
namespace {

// The makers' signing key: the gallery index is signed by the same key as the packages it lists.
constexpr std::string_view built_in_gallery_key_hex =
    "db5beffe066064af536367a52cd8e379aeccf4d9916df92edf9fa5e6b0d13fb2";

std::mutex& studio_version_lock() {
    static std::mutex lock;
    return lock;
}

std::string& studio_version_slot() {
    static std::string version;
    return version;
}

json::Value error_answer(std::string text) {
    json::Object answer;
    answer.emplace("error", std::move(text));
    return json::Value(std::move(answer));
}

json::Value ok_answer(json::Object members) {
    members.emplace("ok", true);
    return json::Value(std::move(members));
}

// A member that is a string and not empty.
std::optional<std::string> request_text(const json::Value& request, std::string_view key) {
    const json::Value* member = request.is_object() ? request.find(key) : nullptr;
    if (member == nullptr || !member->is_string() || member->if_string()->empty()) {
        return std::nullopt;
    }
    return *member->if_string();
}

template <class T>
json::Value document_or_null(const T& record) {
    auto document = json::to_document(record);
    return document ? std::move(*document) : json::Value();
}

json::Value configure(const json::Value& request) {
    const auto cache_dir = request_text(request, "cache_dir");
    if (!cache_dir) {
        return error_answer("no cache_dir given");
    }
    std::string base;
    if (const char* from_environment = std::getenv("TANDRA_GALLERY_BASE");
        from_environment != nullptr && *from_environment != '\0') {
        base = from_environment;
    } else {
        base = request_text(request, "base").value_or(std::string(built_in_gallery_base));
    }
    const auto version = request_text(request, "version");
    {
        std::lock_guard lock(studio_version_lock());
        studio_version_slot() = version.value_or("");
    }
    auto client = std::make_shared<const GalleryClient>(GalleryClient::with_keys(
        base, *cache_dir, "TandraStudio/" + version.value_or("0"), {built_in_gallery_key()}));
    std::string index_url = client->index_url();
    set_gallery_client(std::move(client));
    json::Object answer;
    answer.emplace("index_url", std::move(index_url));
    return ok_answer(std::move(answer));
}

json::Value download(const GalleryClient& client, const GalleryIndex& index,
                     const json::Value& request) {
    const auto id = request_text(request, "id");
    const GalleryItem* item = id ? find_item(index, *id) : nullptr;
    if (item == nullptr || item->versions.empty()) {
        return error_answer("That isn't in the gallery.");
    }
    const auto version = request_text(request, "version");
    const GalleryItemVersion* chosen = version ? find_version(*item, *version) : nullptr;
    if (chosen == nullptr) {
        chosen = &item->versions.front();
    }
    const json::Value* preview = request.is_object() ? request.find("preview") : nullptr;
    const bool previewing =
        preview != nullptr && preview->if_bool() != nullptr && *preview->if_bool();
    if (!previewing && !supports_studio(*chosen, gallery_studio_version())) {
        const std::string min_studio = chosen->min_studio.value_or("");
        json::Object answer;
        answer.emplace("error", item->name + " " + chosen->version + " needs Tandra Studio " +
                                    min_studio + " or later.");
        answer.emplace("error_kind", "needs_newer_studio");
        answer.emplace("min_studio", min_studio);
        return json::Value(std::move(answer));
    }
    auto path = fetch_bundle(client, index, *item,
                             version ? std::optional<std::string_view>(*version) : std::nullopt);
    if (!path) {
        return gallery_error_json(path.error());
    }
    json::Object answer;
    answer.emplace("path", path->string());
    answer.emplace("sha256", chosen->bundle.sha256);
    answer.emplace("version", chosen->version);
    return ok_answer(std::move(answer));
}

json::Value revoked(const GalleryIndex& index, const json::Value& request) {
    const std::string version = request_text(request, "version").value_or("");
    const std::string digest = request_text(request, "sha256").value_or("");
    const GalleryRevocation* revocation =
        find_revocation(index, request_text(request, "id").value_or(""), std::string_view(version),
                        std::string_view(digest));
    json::Object answer;
    answer.emplace("revoked", revocation ? document_or_null(*revocation) : json::Value());
    return ok_answer(std::move(answer));
}

json::Value asset(const GalleryClient& client, const json::Value& request) {
    auto read = json::read_value<Asset>(request);
    if (!read) {
        return error_answer("not an asset: " + read.error().message);
    }
    auto path = fetch_artwork(client, *read);
    if (!path) {
        return gallery_error_json(path.error());
    }
    json::Object answer;
    answer.emplace("path", path->string());
    return ok_answer(std::move(answer));
}

}  // namespace

Ed25519PublicKey built_in_gallery_key() {
    Ed25519PublicKey key{};
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<uint8_t>(hex_digit_value(built_in_gallery_key_hex[2 * i]) * 16 +
                                      hex_digit_value(built_in_gallery_key_hex[2 * i + 1]));
    }
    return key;
}

json::Value gallery_error_json(const GalleryError& error) {
    json::Object answer;
    answer.emplace("error", gallery_error_text(error));
    answer.emplace("error_kind", std::string(gallery_error_kind(error)));
    return json::Value(std::move(answer));
}

std::string gallery_studio_version() {
    std::lock_guard lock(studio_version_lock());
    return studio_version_slot();
}

json::Value gallery_answer(const json::Value& request) {
    const std::string op = request_text(request, "op").value_or("");
    if (op == "configure") {
        return configure(request);
    }
    const bool needs_client =
        op == "cached" || op == "refresh" || op == "revoked" || op == "asset" || op == "download";
    if (!needs_client) {
        std::string quoted;
        json::append_string(quoted, op);
        return error_answer("unknown gallery op " + quoted);
    }
    const auto client = gallery_client();
    if (!client) {
        return error_answer(client.error());
    }
    const GalleryClient& gallery = **client;
    if (op == "cached") {
        const auto index = read_cached_gallery_index(gallery);
        json::Object answer;
        answer.emplace("index", index ? document_or_null(*index) : json::Value());
        return ok_answer(std::move(answer));
    }
    if (op == "refresh") {
        auto index = refresh_index(gallery);
        if (!index) {
            json::Value answer = gallery_error_json(index.error());
            const auto cached = read_cached_gallery_index(gallery);
            answer.if_object()->emplace("index",
                                        cached ? document_or_null(*cached) : json::Value());
            return answer;
        }
        json::Object answer;
        answer.emplace("index", document_or_null(*index));
        return ok_answer(std::move(answer));
    }
    if (op == "asset") {
        return asset(gallery, request);
    }
    const auto index = read_cached_gallery_index(gallery);
    if (!index) {
        return error_answer("The gallery hasn't loaded yet.");
    }
    return op == "revoked" ? revoked(*index, request) : download(gallery, *index, request);
}

}  // namespace tandra
