#include "automation/triggers/stream_info_link.h"

#include "automation/stream_info/stream_info.h"
#include "automation/triggers/stream_announcements.h"

namespace tandra {

void announce_stream_info_to(StreamAnnouncements& announcements) {
    StreamInfoAnnouncer announcer;
    announcer.last_announced_category = [&announcements] {
        return announcements.current_category();
    };
    announcer.announce_category_change = [&announcements](std::optional<std::string> category) {
        announcements.announce_category_change(std::move(category));
    };
    announcer.announce_title_change = [&announcements](std::optional<std::string> title) {
        announcements.announce_title_change(std::move(title));
    };
    set_stream_info_announcer(std::move(announcer));
}

}  // namespace tandra
