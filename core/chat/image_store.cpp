#include "chat/image_store.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "chat/picture_address.h"
#include "chat/pictures/badge_pictures.h"
#include "chat/pictures/texture_tiles.h"
#include "chat/platform_marks.h"

namespace tandra::chat {

namespace {

// A loader's picture is kept only when it is whole and within the caps on frames and bytes.
std::optional<std::string> broken_picture(const ChatImage& image) {
    if (image.width == 0 || image.height == 0 || image.frames.empty()) {
        return "the picture is empty";
    }
    if (image.frames.size() > picture_max_frames) {
        return "the picture has too many frames";
    }
    const uint64_t frame_bytes = uint64_t{image.width} * image.height * 4;
    if (frame_bytes > picture_max_decoded_bytes ||
        frame_bytes * image.frames.size() > picture_max_decoded_bytes) {
        return "the picture is too large";
    }
    for (const ChatImageFrame& frame : image.frames) {
        if (frame.pixels.size() != frame_bytes) {
            return "a frame of the picture does not fill it";
        }
    }
    return std::nullopt;
}

// The addresses whose pictures the program draws itself rather than loads.
bool is_builtin(std::string_view address) {
    return address.starts_with(texture_address_prefix) ||
           address.starts_with(platform_mark_prefix) || builtin_picture(address).has_value();
}

std::optional<ChatImage> draw_builtin(std::string_view address) {
    if (address.starts_with(texture_address_prefix)) {
        return read_texture_address(address);
    }
    if (address.starts_with(platform_mark_prefix)) {
        return platform_mark(address);
    }
    return builtin_badge_picture(address);
}

}  // namespace

size_t chat_image_frame_at(const ChatImage& image, int64_t time_ms) {
    if (image.total_ms == 0 || image.frames.size() < 2) {
        return 0;
    }
    const int64_t total = image.total_ms;
    int64_t t = ((time_ms % total) + total) % total;
    for (size_t i = 0; i < image.frames.size(); ++i) {
        if (t < int64_t{image.frames[i].delay_ms}) {
            return i;
        }
        t -= image.frames[i].delay_ms;
    }
    return image.frames.size() - 1;
}

uint64_t chat_image_bytes(const ChatImage& image) {
    uint64_t bytes = 0;
    for (const ChatImageFrame& frame : image.frames) {
        bytes += frame.pixels.size();
    }
    return bytes;
}

ChatImageStore::ChatImageStore(std::atomic<uint64_t>& generation, ChatImageLoaders loaders,
                               Clock clock)
    : generation_(generation), loaders_(std::move(loaders)), clock_(std::move(clock)) {}

std::pair<ChatImageStore::Kind, std::string> ChatImageStore::kind_of(
    std::string_view address) const {
    if (address.starts_with("file://")) {
        {
            std::lock_guard guard(allowed_lock_);
            if (!allowed_.contains(std::string(address))) {
                return {Kind::never, "the local picture was not allowed"};
            }
        }
        if (!local_picture_path(address)) {
            return {Kind::never, "the local file is not a picture"};
        }
        return {Kind::local, {}};
    }
    std::string scheme(address.substr(0, address.find(':') + 1));
    std::ranges::transform(scheme, scheme.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme == "https:" || scheme == "http:") {
        // Strangers name these addresses: only https from a public host is fetched.
        if (auto checked = check_web_picture_address(address); !checked) {
            return {Kind::never, checked.error()};
        }
        return {Kind::web, {}};
    }
    return {Kind::never, "not a picture address"};
}

bool ChatImageStore::failed_lately(const std::string& address) const {
    const auto it = failures_.find(address);
    return it != failures_.end() && clock_() - it->second.at < chat_image_failure_age;
}

std::shared_ptr<const ChatImage> ChatImageStore::get(std::string_view address) {
    const std::string key(address);
    const auto [kind, why] = kind_of(address);
    ChatImageLoader loader;
    {
        std::lock_guard guard(lock_);
        const uint64_t use = ++use_counter_;
        if (const auto hit = cache_.find(key); hit != cache_.end()) {
            hit->second.last_use = use;
            return hit->second.image;
        }
        // Texture tiles, badge art and platform marks are drawn at once, on the caller's
        // thread; one that cannot be drawn is not remembered as failed.
        if (std::optional<ChatImage> drawn = draw_builtin(address)) {
            cache_locked(key, std::move(*drawn));
            return cache_.at(key).image;
        }
        if (is_builtin(address)) {
            return nullptr;
        }
        if (kind == Kind::never || failed_lately(key) || pending_.contains(key)) {
            return nullptr;
        }
        loader = kind == Kind::web ? loaders_.web : loaders_.local;
        if (!loader) {
            return nullptr;  // why_missing tells why while no loader is given
        }
        failures_.erase(key);  // an old failure may be tried again
        pending_.insert(key);
    }
    loader(key, [this, key](std::expected<ChatImage, std::string> result) {
        finish(key, std::move(result));
    });
    return nullptr;
}

void ChatImageStore::finish(const std::string& address,
                            std::expected<ChatImage, std::string> result) {
    {
        std::lock_guard guard(lock_);
        pending_.erase(address);
        if (!result && result.error() == chat_image_load_dropped) {
            return;  // nothing changed: the next ask loads it
        }
        if (!result) {
            fail_locked(address, std::move(result.error()));
        } else if (auto broken = broken_picture(*result)) {
            fail_locked(address, std::move(*broken));
        } else {
            cache_locked(address, std::move(*result));
        }
    }
    generation_.fetch_add(1);
}

std::shared_ptr<const ChatImage> ChatImageStore::peek(std::string_view address) {
    std::lock_guard guard(lock_);
    const uint64_t use = ++use_counter_;
    const auto hit = cache_.find(std::string(address));
    if (hit == cache_.end()) {
        return nullptr;
    }
    hit->second.last_use = use;
    return hit->second.image;
}

bool ChatImageStore::recently_failed(std::string_view address) {
    std::lock_guard guard(lock_);
    return failed_lately(std::string(address));
}

bool ChatImageStore::failed(std::string_view address) {
    return why_missing(address).has_value();
}

std::optional<std::string> ChatImageStore::why_missing(std::string_view address) {
    const std::string key(address);
    {
        std::lock_guard guard(lock_);
        if (cache_.contains(key) || pending_.contains(key)) {
            return std::nullopt;
        }
        if (failed_lately(key)) {
            return failures_.at(key).why;
        }
    }
    if (address.starts_with(texture_address_prefix)) {
        if (read_texture_address(address)) {
            return std::nullopt;
        }
        return std::string("not a texture that can be drawn");
    }
    if (builtin_picture(address)) {
        return std::nullopt;
    }
    if (address.starts_with(platform_mark_prefix)) {
        if (platform_mark(address)) {
            return std::nullopt;
        }
        return std::string("not a platform mark");
    }
    const auto [kind, why] = kind_of(address);
    if (kind == Kind::never) {
        return why;
    }
    std::lock_guard guard(lock_);
    if (!(kind == Kind::web ? loaders_.web : loaders_.local)) {
        return std::string(kind == Kind::web ? web_pictures_not_fetched : local_pictures_not_read);
    }
    return std::nullopt;  // it may still load
}

void ChatImageStore::use_loaders(ChatImageLoaders loaders) {
    std::lock_guard guard(lock_);
    loaders_ = std::move(loaders);
}

void ChatImageStore::allow_local(std::string_view address) {
    if (address.size() >= 7 && address.starts_with("file://")) {
        std::lock_guard guard(allowed_lock_);
        allowed_.emplace(address);
    }
}

void ChatImageStore::cache_image(std::string address, ChatImage image) {
    {
        std::lock_guard guard(lock_);
        if (broken_picture(image)) {
            return;
        }
        cache_locked(std::move(address), std::move(image));
    }
    generation_.fetch_add(1);
}

void ChatImageStore::record_failure(std::string address, std::string why) {
    {
        std::lock_guard guard(lock_);
        fail_locked(std::move(address), std::move(why));
    }
    generation_.fetch_add(1);
}

uint64_t ChatImageStore::cached_bytes() {
    std::lock_guard guard(lock_);
    return cached_bytes_;
}

void ChatImageStore::cache_locked(std::string address, ChatImage image) {
    const uint64_t use = ++use_counter_;
    const uint64_t bytes = chat_image_bytes(image);
    Entry& entry = cache_[std::move(address)];
    if (entry.image) {
        cached_bytes_ -= chat_image_bytes(*entry.image);
    }
    entry = {std::make_shared<const ChatImage>(std::move(image)), use};
    cached_bytes_ += bytes;
    // The newest entry has the largest use number, so it goes only when it is alone.
    while (cached_bytes_ > chat_image_cache_bytes && cache_.size() >= 2) {
        const auto oldest = std::ranges::min_element(
            cache_, {}, [](const auto& item) { return item.second.last_use; });
        cached_bytes_ -= chat_image_bytes(*oldest->second.image);
        cache_.erase(oldest);
    }
}

void ChatImageStore::fail_locked(std::string address, std::string why) {
    const auto now = clock_();
    failures_.insert_or_assign(std::move(address), Failure{now, std::move(why)});
    if (failures_.size() <= chat_image_failure_limit) {
        return;
    }
    std::erase_if(failures_,
                  [&](const auto& item) { return now - item.second.at >= chat_image_failure_age; });
    if (failures_.size() <= chat_image_failure_limit) {
        return;
    }
    // Keep the newest 2048 (more when several share the cut-off time).
    std::vector<std::chrono::steady_clock::time_point> times;
    for (const auto& item : failures_) {
        times.push_back(item.second.at);
    }
    std::ranges::sort(times);
    const auto cut = times[times.size() - 2048];
    std::erase_if(failures_, [&](const auto& item) { return item.second.at < cut; });
}

}  // namespace tandra::chat
