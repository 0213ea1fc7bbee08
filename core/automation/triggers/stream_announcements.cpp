#include "automation/triggers/stream_announcements.h"

#include "base/clock.h"
#include "base/fatal.h"
#include "base/unicode.h"
#include "model/dynamic/dynamic_context.h"

namespace tandra {

void StreamAnnouncements::announce_title_change(std::optional<std::string> title) {
    if (title && trim_white_space(*title).empty()) {
        title.reset();
    }
    std::optional<std::string> old_title;
    {
        std::lock_guard lock(title_mutex_);
        if (title_ == title) {
            return;
        }
        old_title = std::exchange(title_, title);
    }
    tell(dynamic_events::TitleChanged{std::move(old_title), std::move(title)});
}

void StreamAnnouncements::announce_category_change(std::optional<std::string> category) {
    if (category && category->empty()) {
        category.reset();
    }
    {
        std::lock_guard lock(category_mutex_);
        if (category_ == category) {
            return;
        }
        category_ = std::move(category);
    }
    tell(dynamic_events::CategoryChanged{});
}

std::optional<std::string> StreamAnnouncements::current_title() const {
    std::lock_guard lock(title_mutex_);
    return title_;
}

std::optional<std::string> StreamAnnouncements::current_category() const {
    std::lock_guard lock(category_mutex_);
    return category_;
}

void StreamAnnouncements::add_stream_listener(Sender<DynamicEvent> listener) {
    std::lock_guard lock(listeners_mutex_);
    listeners_.push_back(std::move(listener));
}

void StreamAnnouncements::tell(const DynamicEvent& event) {
    std::lock_guard lock(listeners_mutex_);
    std::erase_if(listeners_, [&](const Sender<DynamicEvent>& listener) {
        return !listener.try_send(event).has_value();
    });
}

StreamAnnouncements& stream_announcements() {
    static StreamAnnouncements* const announcements = new StreamAnnouncements;  // never freed
    return *announcements;
}

MatchContext local_now() {
    auto context = local_match_context(system_clock().unix_ms(), std::nullopt, std::nullopt);
    if (!context) {
        fatal("system time is valid");
    }
    return *context;
}

MatchContext dynamic_context(const StreamAnnouncements& announcements) {
    MatchContext context = local_now();
    context.category = announcements.current_category();
    context.title = announcements.current_title();
    return context;
}

}  // namespace tandra
