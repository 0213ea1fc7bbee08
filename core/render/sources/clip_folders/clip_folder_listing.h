#pragma once
// One shared, self-refreshing listing per clip-wall folder. The process keeps a registry of weak
// references by folder path text, so every wall on a folder shares one listing and one watcher
// thread ("tandra-clip-wall-folder"); the watcher reads the folder every 1.5 s, settles the files
// and publishes them only when they or the error changed (the generation then rises by one). The
// folder is read only on the watcher, never under a lock, and the watcher ends within one sleep
// once nobody holds the listing or its stop flag is set.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/sources/clip_folders/clip_files.h"
#include "render/sources/clip_walls/folder_listing.h"

namespace tandra::render {

inline constexpr std::string_view clip_folder_thread_name = "tandra-clip-wall-folder";

struct ClipListingSnapshot {
    std::optional<std::string> error;
    std::shared_ptr<const std::vector<ClipFolderFile>> files;  // never null
    uint64_t generation = 0;
};

class ClipFolderListing final : public clip_walls::FolderListing {
  public:
    ClipListingSnapshot snapshot() const;
    // The wall's view: the same files with their paths and times.
    clip_walls::ListingRead read() const override;

    // Stores the settled files and the error when either differs from what is stored; true when
    // it did (and the generation rose).
    bool publish(std::vector<ClipFolderFile> files, std::optional<std::string> error);

    std::atomic<bool> stop{false};

  private:
    mutable std::mutex lock_;  // "listing"
    std::optional<std::string> error_;
    std::shared_ptr<const std::vector<ClipFolderFile>> files_ =
        std::make_shared<const std::vector<ClipFolderFile>>();
    std::shared_ptr<const std::vector<clip_walls::ListedFile>> listed_ =
        std::make_shared<const std::vector<clip_walls::ListedFile>>();
    uint64_t generation_ = 0;
};

// The folder's listing, shared while anyone holds it; a new one (with its watcher) otherwise.
// Paths are compared as texts: "a/" and "a" are two folders.
std::shared_ptr<ClipFolderListing> clip_folder_listing(const std::string& folder);

ClipListingSnapshot clip_listing_snapshot(const ClipFolderListing& listing);

// Each folder of a clip wall with its shared listing, in order.
std::vector<std::pair<std::string, std::shared_ptr<ClipFolderListing>>> clip_wall_listings(
    std::span<const std::string> folders);

// One turn of a watcher: false when it should end (the listing is gone or stopped), else the
// folder is read, settled and published.
bool watch_clip_folder_turn(const std::weak_ptr<ClipFolderListing>& listing,
                            const std::string& folder, SettlingMemory& memory,
                            MonotonicTime now_mono, uint64_t now_wall_ticks);

}  // namespace tandra::render
