#pragma once
// The stream-info store announcing the title and category it learns to the automations: every
// visit of the store then tells `announcements` (and through it the dynamic worker).

namespace tandra {

class StreamAnnouncements;

// Installed when an engine starts; the announcements must outlive the store's use of them.
void announce_stream_info_to(StreamAnnouncements& announcements);

}  // namespace tandra
