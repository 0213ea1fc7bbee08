#pragma once
// The listing of a clip wall folder, kept by a thread of its own ("tandra-clip-wall-folder"): it
// lists the folder every 1.5 s, lets a file through only once its size and time have settled
// (a clip still being copied in is never opened half written) and publishes the list, with why
// the folder can't be read, only when either changed. Every wall on one folder shares one
// listing; the thread ends within a cycle of the last holder letting it go.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "render/clip_walls/folder_listing.h"
#include "render/stable_files/stable_files.h"

namespace tandra::render {

inline constexpr std::chrono::milliseconds clip_folder_cycle{1500};

// The folder's clip wall videos: regular, non-empty files (links left out) with their size and
// time, sorted by path; or "can't read <folder> (<the system's message>)".
std::expected<std::vector<WatchedFile>, std::string> list_clip_wall_folder(
    const std::string& folder);

class ClipFolderListing final : public clip_walls::FolderListing {
  public:
    clip_walls::ListingRead read() const override;

    // Publishes the files and error when they differ from the last published; true when it did.
    bool publish(std::vector<WatchedFile> files, std::optional<std::string> error);
    void stop() { stop_.store(true); }
    bool stopped() const { return stop_.load(); }

  private:
    mutable std::mutex lock_;  // "listing"
    std::optional<std::string> error_;
    std::vector<WatchedFile> files_;
    std::shared_ptr<const std::vector<clip_walls::ListedFile>> shared_ =
        std::make_shared<const std::vector<clip_walls::ListedFile>>();
    uint64_t generation_ = 0;
    std::atomic<bool> stop_{false};
};

// One cycle of the thread: list, keep the settled files, publish.
bool run_clip_folder_cycle(ClipFolderListing& listing, const std::string& folder,
                           StableFileMemory& memory, std::chrono::steady_clock::time_point now,
                           uint64_t now_units);

// The system time in 100 ns units since 1601.
uint64_t file_time_now();

// The process-wide listing of `folder`, shared while anybody holds it; a new one starts its
// thread (a thread that can't start leaves the listing empty).
std::shared_ptr<ClipFolderListing> clip_wall_folder_listing(const std::string& folder);

}  // namespace tandra::render
