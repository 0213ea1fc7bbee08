#include "chat/control/links/control_links.h"

#include "automation/stream_info/stream_info_platforms.h"
#include "chat/control/chat_control.h"
#include "chat/control/platform_actions.h"
#include "chat/picker/picker_connections.h"
#include "chat/raid_control/raid_connections.h"
#include "services/requests/service_requests.h"

namespace tandra::chat {

ViewerCountSources live_viewer_totals(const ControlLinks& links) {
    const auto total = [source =
                            links.control](std::optional<uint64_t> (*sum)(const ChatControl&)) {
        return [source, sum]() -> std::optional<uint64_t> {
            std::shared_ptr<ChatControl> control = source();
            return control ? sum(*control) : std::nullopt;
        };
    };
    ViewerCountSources totals;
    totals.owncast = total(owncast_viewer_total);
    totals.kick = total(kick_viewer_total);
    totals.twitch = total(twitch_viewer_total);
    totals.youtube = total(youtube_viewer_total);
    return totals;
}

void install_control_links(const ControlLinks& links) {
    update_stream_info_platforms(
        [&](StreamInfoPlatforms& platforms) { fill_stream_info_platforms(platforms, links); });
    set_raid_connections(control_raid_connections(links));
    set_picker_connections(control_picker_connections(links));
    set_emote_collection_sources(control_emote_sources(links));
    set_live_viewer_readers(live_viewer_totals(links));
}

}  // namespace tandra::chat
