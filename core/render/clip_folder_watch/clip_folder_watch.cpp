#include "render/clip_folder_watch/clip_folder_watch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

#include "base/thread.h"
#include "model/clip_wall/clip_wall_settings.h"

namespace tandra::render {
namespace {

constexpr uint64_t units_1601_to_1970 = 116444736000000000u;

uint64_t units_of(const struct timespec& t) {
    return units_1601_to_1970 + uint64_t(t.tv_sec) * 10'000'000u + uint64_t(t.tv_nsec) / 100u;
}

}  // namespace

std::expected<std::vector<WatchedFile>, std::string> list_clip_wall_folder(
    const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return std::unexpected("can't read " + folder + " (" + error.message() + ")");
    }
    std::vector<WatchedFile> files;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string path = entry.path().string();
        struct stat info {};
        // lstat: a link is left out, wherever it points.
        if (!is_video_file(path) || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_size <= 0) {
            continue;
        }
        files.push_back({path, uint64_t(info.st_size), units_of(info.st_mtim)});
    }
    std::ranges::sort(files, {}, &WatchedFile::path);
    return files;
}

clip_walls::ListingRead ClipFolderListing::read() const {
    std::lock_guard lock(lock_);
    return {error_, shared_, generation_};
}

bool ClipFolderListing::publish(std::vector<WatchedFile> files, std::optional<std::string> error) {
    std::lock_guard lock(lock_);
    if (files == files_ && error == error_) {
        return false;
    }
    auto shared = std::make_shared<std::vector<clip_walls::ListedFile>>();
    shared->reserve(files.size());
    for (const WatchedFile& file : files) {
        shared->push_back({file.path, file.modified_units});
    }
    files_ = std::move(files);
    error_ = std::move(error);
    shared_ = std::move(shared);
    ++generation_;
    return true;
}

bool run_clip_folder_cycle(ClipFolderListing& listing, const std::string& folder,
                           StableFileMemory& memory, std::chrono::steady_clock::time_point now,
                           uint64_t now_units) {
    std::expected<std::vector<WatchedFile>, std::string> listed = list_clip_wall_folder(folder);
    std::optional<std::string> error;
    std::vector<WatchedFile> files;
    if (listed) {
        files = std::move(*listed);
    } else {
        error = std::move(listed.error());
    }
    return listing.publish(keep_stable_files(files, memory, now, now_units), std::move(error));
}

uint64_t file_time_now() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return units_of(now);
}

std::shared_ptr<ClipFolderListing> clip_wall_folder_listing(const std::string& folder) {
    static std::mutex folders;  // "folders"
    static std::map<std::string, std::weak_ptr<ClipFolderListing>, std::less<>> registry;
    std::lock_guard lock(folders);
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    if (const auto found = registry.find(folder); found != registry.end()) {
        if (std::shared_ptr<ClipFolderListing> live = found->second.lock()) {
            return live;
        }
    }
    auto listing = std::make_shared<ClipFolderListing>();
    registry[folder] = listing;
    try {
        std::thread([folder, weak = std::weak_ptr<ClipFolderListing>(listing)] {
            set_current_thread_name("tandra-clip-wall-folder");
            StableFileMemory memory;
            for (;;) {
                {
                    const std::shared_ptr<ClipFolderListing> held = weak.lock();
                    if (!held || held->stopped()) {
                        return;
                    }
                    run_clip_folder_cycle(*held, folder, memory, std::chrono::steady_clock::now(),
                                          file_time_now());
                }
                std::this_thread::sleep_for(clip_folder_cycle);
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the listing stays empty.
    }
    return listing;
}

}  // namespace tandra::render
