#include "render/sources/slideshows/folder_listings.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/joined.h"
#include "render/common/orderings/orderings.h"

namespace tandra::render {

namespace {

constexpr auto listing_lifetime = std::chrono::seconds(2);

// The part after the last dot, ASCII lower-cased; none for "..", or a name whose only dot leads.
std::optional<std::string> extension_of(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name == "..") {
        return std::nullopt;
    }
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return ext;
}

bool is_folder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<std::string> list_folder_files(const std::string& folder,
                                           const std::vector<std::string>& extensions) {
    std::vector<std::string> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return files;
    }
    for (const auto& entry : entries) {
        // Links are not followed: a link to a file or a folder is left out.
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) {
            continue;
        }
        const std::optional<std::string> ext = extension_of(entry.path().filename().string());
        if (ext && std::find(extensions.begin(), extensions.end(), *ext) != extensions.end()) {
            files.push_back(entry.path().string());
        }
    }
    order_case_free(files);
    return files;
}

FolderListings::FolderListings(bool worker) {
    if (worker) {
        worker_ = std::thread([this] { run(); });
    }
}

FolderListings::~FolderListings() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

std::vector<std::string> FolderListings::listing(const std::string& folder,
                                                 const std::vector<std::string>& extensions,
                                                 Clock::time_point now) {
    Key key{folder, joined(extensions, ",")};
    std::lock_guard lock(mutex_);
    Listing& listing = listings_[key];
    listing.extensions = extensions;
    if (!listing.listed_at || now - *listing.listed_at > listing_lifetime) {
        if (pending_.insert(key).second) {
            wake_.notify_one();
        }
    }
    return listing.files;
}

void FolderListings::list_pending() {
    std::set<Key> pending;
    std::map<Key, std::vector<std::string>> extensions;
    {
        std::lock_guard lock(mutex_);
        pending.swap(pending_);
        for (const Key& key : pending) {
            extensions[key] = listings_[key].extensions;
        }
    }
    for (const Key& key : pending) {
        // Listed without the lock: the drawing thread keeps the last listing meanwhile.
        std::vector<std::string> files = list_folder_files(key.first, extensions[key]);
        std::lock_guard lock(mutex_);
        Listing& listing = listings_[key];
        listing.files = std::move(files);
        listing.listed_at = Clock::now();
    }
}

std::vector<std::string> FolderListings::expand_file_list(
    const std::vector<std::string>& paths, const std::vector<std::string>& extensions,
    Clock::time_point now) {
    std::vector<std::string> out;
    for (const std::string& path : paths) {
        if (!is_folder(path)) {
            out.push_back(path);
            continue;
        }
        std::vector<std::string> files = listing(path, extensions, now);
        out.insert(out.end(), std::make_move_iterator(files.begin()),
                   std::make_move_iterator(files.end()));
    }
    return out;
}

void FolderListings::run() {
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (stopping_) {
                return;
            }
        }
        list_pending();
    }
}

}  // namespace tandra::render
