#include "gallery/gallery_client.h"

#include "base/file_text.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>

#include "gallery/gallery_index_rules.h"

namespace tandra {
namespace {

std::mutex& gallery_lock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<const GalleryClient>& installed_gallery_client() {
    static std::shared_ptr<const GalleryClient> client;
    return client;
}

std::optional<std::string> read_whole_cache_file(const std::filesystem::path& path) {
    return read_file_text(path);
}

}  // namespace

GalleryClient GalleryClient::with_keys(std::string_view base, std::filesystem::path cache_folder,
                                       std::string user_agent,
                                       std::vector<Ed25519PublicKey> trusted_keys) {
    while (base.ends_with('/')) {
        base.remove_suffix(1);
    }
    GalleryClient client;
    client.base_ = std::string(base);
    client.cache_folder_ = std::move(cache_folder);
    client.user_agent_ = std::move(user_agent);
    client.trusted_keys_ = std::move(trusted_keys);
    return client;
}

std::string GalleryClient::index_url() const {
    return base_ + "/gallery/index.json";
}

std::optional<GalleryIndex> read_cached_gallery_index(const GalleryClient& client) {
    const auto bytes = read_whole_cache_file(client.cache_folder() / "index.json");
    if (!bytes) {
        return std::nullopt;
    }
    auto index = open_index(*bytes, client.trusted_keys());
    if (!index) {
        return std::nullopt;
    }
    return std::move(*index);
}

void set_gallery_client(std::shared_ptr<const GalleryClient> client) {
    std::lock_guard lock(gallery_lock());
    installed_gallery_client() = std::move(client);
}

std::expected<std::shared_ptr<const GalleryClient>, std::string> gallery_client() {
    std::lock_guard lock(gallery_lock());
    if (!installed_gallery_client()) {
        return std::unexpected(std::string("the gallery isn't set up"));
    }
    return installed_gallery_client();
}

std::optional<GalleryIndex> cached_gallery_index() {
    // The lock is held only while the reference is taken; the file is read without it.
    const auto client = gallery_client();
    if (!client) {
        return std::nullopt;
    }
    return read_cached_gallery_index(**client);
}

}  // namespace tandra
