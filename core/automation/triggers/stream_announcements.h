#pragma once
// The stream's current title and category as the stream-info code announces them, and the
// listeners told of each change (the dynamic-source worker). One process-wide instance serves
// the core; tests make their own.

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "model/dynamic/dynamic_match.h"

namespace tandra {

namespace dynamic_events {
struct TitleChanged {
    std::optional<std::string> old_title;
    std::optional<std::string> new_title;
};
struct SwitchNow {};  // the program scene changed
struct CategoryChanged {};
struct Wake {};  // a library changed
}  // namespace dynamic_events

using DynamicEvent = std::variant<dynamic_events::TitleChanged, dynamic_events::SwitchNow,
                                  dynamic_events::CategoryChanged, dynamic_events::Wake>;

// The dynamic worker's channel never makes a sender wait.
inline constexpr size_t dynamic_event_capacity = SIZE_MAX;

class StreamAnnouncements {
  public:
    // A title of white space alone counts as none; any other is kept with its spaces. An
    // unchanged title tells nobody.
    void announce_title_change(std::optional<std::string> title);
    // An empty category counts as none; spaces are kept.
    void announce_category_change(std::optional<std::string> category);
    std::optional<std::string> current_title() const;
    std::optional<std::string> current_category() const;
    // A listener whose receiver has gone is dropped at the next change.
    void add_stream_listener(Sender<DynamicEvent> listener);

  private:
    void tell(const DynamicEvent& event);

    mutable std::mutex title_mutex_;  // "title"
    std::optional<std::string> title_;
    mutable std::mutex category_mutex_;  // "category"
    std::optional<std::string> category_;
    std::mutex listeners_mutex_;  // "listeners"; never held with the other two
    std::vector<Sender<DynamicEvent>> listeners_;
};

StreamAnnouncements& stream_announcements();

// The local date and time now, in the system's time zone (UTC when it cannot be told).
MatchContext local_now();

// local_now with the current category and title of `announcements`, read one after the other.
MatchContext dynamic_context(const StreamAnnouncements& announcements);

}  // namespace tandra
