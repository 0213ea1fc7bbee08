#include "render/sources/clip_folders/clip_folder_listing.h"

#include <map>
#include <thread>

#include "base/listed_threads.h"
#include "base/thread.h"

namespace tandra::render {

namespace {

struct Registry {
    std::mutex lock;  // "folders"
    std::map<std::string, std::weak_ptr<ClipFolderListing>, std::less<>> folders;
};

Registry& registry() {
    static Registry* made = new Registry();  // outlives every watcher
    return *made;
}

void watch(std::weak_ptr<ClipFolderListing> listing, std::string folder) {
    set_current_thread_name(clip_folder_thread_name);
    SettlingMemory memory;
    while (watch_clip_folder_turn(listing, folder, memory, std::chrono::steady_clock::now(),
                                  system_ticks_since_1601())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
}

}  // namespace

ClipListingSnapshot ClipFolderListing::snapshot() const {
    std::lock_guard guard(lock_);
    return {error_, files_, generation_};
}

clip_walls::ListingRead ClipFolderListing::read() const {
    std::lock_guard guard(lock_);
    return {error_, listed_, generation_};
}

bool ClipFolderListing::publish(std::vector<ClipFolderFile> files,
                                std::optional<std::string> error) {
    std::vector<clip_walls::ListedFile> listed;
    listed.reserve(files.size());
    for (const ClipFolderFile& f : files) {
        listed.push_back({f.path, f.modified});
    }
    std::lock_guard guard(lock_);
    if (*files_ == files && error_ == error) {
        return false;
    }
    files_ = std::make_shared<const std::vector<ClipFolderFile>>(std::move(files));
    listed_ = std::make_shared<const std::vector<clip_walls::ListedFile>>(std::move(listed));
    error_ = std::move(error);
    ++generation_;
    return true;
}

std::shared_ptr<ClipFolderListing> clip_folder_listing(const std::string& folder) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    std::erase_if(r.folders, [](const auto& entry) { return entry.second.expired(); });
    if (auto it = r.folders.find(folder); it != r.folders.end()) {
        if (std::shared_ptr<ClipFolderListing> live = it->second.lock()) {
            return live;
        }
    }
    auto listing = std::make_shared<ClipFolderListing>();
    r.folders[folder] = listing;
    // It ends once the listing is gone; the core's close waits for it. Without a watcher the
    // listing stays empty, without an error of its own.
    (void)start_listed_thread(std::string(clip_folder_thread_name),
                              [weak = std::weak_ptr<ClipFolderListing>(listing), folder] {
                                  watch(weak, folder);
                              });
    return listing;
}

ClipListingSnapshot clip_listing_snapshot(const ClipFolderListing& listing) {
    return listing.snapshot();
}

std::vector<std::pair<std::string, std::shared_ptr<ClipFolderListing>>> clip_wall_listings(
    std::span<const std::string> folders) {
    std::vector<std::pair<std::string, std::shared_ptr<ClipFolderListing>>> out;
    out.reserve(folders.size());
    for (const std::string& folder : folders) {
        out.emplace_back(folder, clip_folder_listing(folder));
    }
    return out;
}

bool watch_clip_folder_turn(const std::weak_ptr<ClipFolderListing>& listing,
                            const std::string& folder, SettlingMemory& memory,
                            MonotonicTime now_mono, uint64_t now_wall_ticks) {
    std::shared_ptr<ClipFolderListing> held = listing.lock();
    if (!held || held->stop.load()) {
        return false;
    }
    ClipFolderRead read = list_clip_folder(folder);
    std::vector<ClipFolderFile> settled =
        settle_clip_files(memory, read.files, now_mono, now_wall_ticks);
    held->publish(std::move(settled), std::move(read.error));
    return true;
}

}  // namespace tandra::render
