#pragma once
// Folders named in file lists, listed on a worker. The drawing thread asks for a folder's
// pictures and gets the last listing at once (none before the first); a listing older than two
// seconds, or none, asks the worker for a new one, so files added to a folder appear within
// about three seconds and a slow or huge folder never holds up a frame or a lock.
//
// A listing holds the folder's regular files (not folders, not links) whose extension, after
// the last dot and with ASCII letters lower-cased, is one of those asked for; sorted by path
// without regard to case. A folder that cannot be read lists nothing.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tandra::render {

// Read on the calling thread; what the worker runs.
std::vector<std::string> list_folder_files(const std::string& folder,
                                           const std::vector<std::string>& extensions);

class FolderListings {
  public:
    using Clock = std::chrono::steady_clock;

    // With `worker` false nothing is listed until `list_pending` is called (tests drive it).
    explicit FolderListings(bool worker = true);
    ~FolderListings();
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

    // The last listing of the folder for these extensions, asking for a new one when it is older
    // than two seconds or missing.
    std::vector<std::string> listing(const std::string& folder,
                                     const std::vector<std::string>& extensions,
                                     Clock::time_point now = Clock::now());

    // Lists every folder asked for since the last call, on the calling thread.
    void list_pending();

    // Each path in order, a folder replaced by its last listing; anything else (a file, a path
    // that cannot be looked up) kept as it is.
    std::vector<std::string> expand_file_list(const std::vector<std::string>& paths,
                                              const std::vector<std::string>& extensions,
                                              Clock::time_point now = Clock::now());

  private:
    using Key = std::pair<std::string, std::string>;  // folder, extensions joined by ","
    struct Listing {
        std::optional<Clock::time_point> listed_at;
        std::vector<std::string> files;
        std::vector<std::string> extensions;
    };

    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<Key, Listing> listings_;
    std::set<Key> pending_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace tandra::render
