#pragma once
// The gallery client as far as the core reads the gallery without the network: its base
// address, its cache folder and the keys whose signatures it accepts, and the one client of the
// process that the gallery entry sets up and every other entry shares.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gallery/gallery_index.h"
#include "gallery/signed_envelope.h"

namespace tandra {

// Never changes after it is made, so threads share it by reference.
class GalleryClient {
  public:
    // A client trusting exactly `trusted_keys`; every trailing '/' of the base is removed.
    static GalleryClient with_keys(std::string_view base, std::filesystem::path cache_folder,
                                   std::string user_agent,
                                   std::vector<Ed25519PublicKey> trusted_keys);

    const std::string& base() const { return base_; }
    const std::filesystem::path& cache_folder() const { return cache_folder_; }
    const std::vector<Ed25519PublicKey>& trusted_keys() const { return trusted_keys_; }
    const std::string& user_agent() const { return user_agent_; }
    // The base, "/" and "gallery/index.json".
    std::string index_url() const;

  private:
    GalleryClient() = default;
    std::string base_;
    std::filesystem::path cache_folder_;
    std::string user_agent_;
    std::vector<Ed25519PublicKey> trusted_keys_;
};

// The cache's "index.json", checked again with the client's trusted keys as if it had just been
// fetched: a file changed on disk, or signed by a key no longer trusted, gives none. Every
// failure gives none, silently.
std::optional<GalleryIndex> read_cached_gallery_index(const GalleryClient& client);

// Installs the process-wide client; none takes it away. Holders of the old one keep it.
void set_gallery_client(std::shared_ptr<const GalleryClient> client);

// The process-wide client, or "the gallery isn't set up".
std::expected<std::shared_ptr<const GalleryClient>, std::string> gallery_client();

// The index the process-wide client last stored in its cache, or none (no client, no file, a
// file that fails its checks). Nothing is fetched and nothing is reported.
std::optional<GalleryIndex> cached_gallery_index();

}  // namespace tandra
