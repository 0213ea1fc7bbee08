#pragma once
// The process's store of decoded chat pictures (emotes, badges, avatars, the overlay's alert
// pictures), by address: a cache bounded by bytes with least-recently-used eviction, the
// addresses being loaded, and those that failed lately. A picture that is not there is asked of
// the loader the store was given, on the loader's own thread; a web address is given to it only
// when it is https from a public host, a "file://" address only when it was allowed and names an
// image file. Without a loader for an address's kind the address counts as failed, with the
// reason told, so drawings stop waiting for it. Texture tiles, the built-in badge art and platform
// marks are drawn at once when asked for.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "chat/chat_images.h"

namespace tandra::chat {

inline constexpr uint64_t chat_image_cache_bytes = 100'663'296;  // 96 MiB
inline constexpr auto chat_image_failure_age = std::chrono::seconds(600);
inline constexpr size_t chat_image_failure_limit = 4096;

// Loads one address and calls `done` once, from any thread, with the picture or an error text.
using ChatImageDone = std::function<void(std::expected<ChatImage, std::string>)>;
using ChatImageLoader = std::function<void(std::string address, ChatImageDone done)>;

struct ChatImageLoaders {
    ChatImageLoader web;    // given only https addresses of public hosts
    ChatImageLoader local;  // given only allowed "file://" addresses of image files
};

// A loader's answer for a request it let go unserved (its queue was full): not a failure, the
// address is asked for again the next time it is wanted.
inline constexpr std::string_view chat_image_load_dropped =
    "the picture waited behind too many others and was let go";

inline constexpr std::string_view web_pictures_not_fetched =
    "web pictures are not fetched in this build";
inline constexpr std::string_view local_pictures_not_read =
    "local pictures are not read in this build";

// The frame an animation shows `time_ms` into it (negative times wrap); 0 for a still picture.
size_t chat_image_frame_at(const ChatImage& image, int64_t time_ms);
// The bytes a picture's frames take.
uint64_t chat_image_bytes(const ChatImage& image);

class ChatImageStore final : public ChatImages {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // `generation` is raised whenever a load ends; it outlives the store, as the loaders'
    // pending calls must not outlive it.
    ChatImageStore(std::atomic<uint64_t>& generation, ChatImageLoaders loaders,
                   Clock clock = std::chrono::steady_clock::now);

    // The picture when it is here; otherwise nothing, after asking its loader once.
    std::shared_ptr<const ChatImage> get(std::string_view address) override;
    // The picture when it is here; never loads.
    std::shared_ptr<const ChatImage> peek(std::string_view address);
    // True when the address cannot show now or later.
    bool failed(std::string_view address) override;
    // True when the address's last load failed less than 600 seconds ago.
    bool recently_failed(std::string_view address);
    void allow_local(std::string_view address) override;

    // Why the address shows no picture: none while it is here or loading.
    std::optional<std::string> why_missing(std::string_view address);

    // Replaces the loaders; requests already given to the old ones still finish.
    void use_loaders(ChatImageLoaders loaders);

    // Stores a decoded picture (the loaders' answers come this way too).
    void cache_image(std::string address, ChatImage image);
    void record_failure(std::string address, std::string why);
    uint64_t cached_bytes();

  private:
    struct Entry {
        std::shared_ptr<const ChatImage> image;
        uint64_t last_use = 0;
    };
    struct Failure {
        std::chrono::steady_clock::time_point at;
        std::string why;
    };
    enum class Kind { web, local, never };
    // The address's kind, and for "never" why.
    std::pair<Kind, std::string> kind_of(std::string_view address) const;
    bool failed_lately(const std::string& address) const;
    void cache_locked(std::string address, ChatImage image);
    void fail_locked(std::string address, std::string why);
    void finish(const std::string& address, std::expected<ChatImage, std::string> result);

    std::atomic<uint64_t>& generation_;
    ChatImageLoaders loaders_;
    Clock clock_;
    std::mutex lock_;  // "images"
    std::unordered_map<std::string, Entry> cache_;
    std::unordered_set<std::string> pending_;
    std::unordered_map<std::string, Failure> failures_;
    uint64_t cached_bytes_ = 0;
    uint64_t use_counter_ = 0;
    mutable std::mutex allowed_lock_;  // "allowed"
    std::unordered_set<std::string> allowed_;
};

}  // namespace tandra::chat
