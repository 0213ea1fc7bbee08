#include "render/sources/slideshows/slideshow_shows.h"

#include <array>
#include <string_view>

#include "model/records/values/property_bag.h"

namespace tandra::render {
namespace {

constexpr std::array<std::string_view, 6> show_settings = {
    "files", "interval_ms", "transition", "transition_ms", "shuffle", "fit"};

// More shows than any collection holds: a store this large is emptied rather than searched.
constexpr size_t most_shows = 4096;

std::vector<std::optional<Value>> settings_of(const Source& source) {
    std::vector<std::optional<Value>> out;
    out.reserve(show_settings.size());
    for (std::string_view key : show_settings) {
        const Value* value = find_property(source.props, key);
        out.push_back(value != nullptr ? std::optional<Value>(*value) : std::nullopt);
    }
    return out;
}

}  // namespace

std::shared_ptr<const SlideshowPlan> SlideshowShows::show(const Source& source,
                                                          FolderListings& folders,
                                                          Clock::time_point now) {
    if (source.type_id != slideshow_type) {
        return nullptr;
    }
    std::vector<std::optional<Value>> settings = settings_of(source);
    {
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(source.id);
        if (found != entries_.end() && found->second.settings == settings &&
            std::chrono::duration_cast<std::chrono::seconds>(now - found->second.made).count() <=
                4) {
            return found->second.plan;
        }
    }
    // Read without the lock: two threads may read the same show at once, the later one kept.
    std::optional<std::shared_ptr<const SlideshowPlan>> plan = slideshow_plan(source, folders);
    std::shared_ptr<const SlideshowPlan> made = plan ? *plan : nullptr;
    const bool named_files = !slideshow_file_entries(source.props).empty();
    std::lock_guard lock(mutex_);
    if (!made && named_files) {
        entries_.erase(source.id);
        return nullptr;
    }
    if (entries_.size() > most_shows) {
        entries_.clear();
    }
    entries_.insert_or_assign(source.id, Entry{now, std::move(settings), made});
    return made;
}

SlideshowShows& slideshow_shows() {
    static SlideshowShows* shows = new SlideshowShows();  // outlives every drawing thread
    return *shows;
}

}  // namespace tandra::render
