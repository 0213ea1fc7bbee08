#pragma once
// The show and hide policy of a browser source, once a frame before its page step: whether the
// page counts as shown, throttling it while it is hidden, shutting it down after 2 s hidden when
// the source says so, and refreshing it when it comes on air when the source says so.

#include "render/frame/source_pass/source_sets.h"
#include "render/sources/web_pages/update_web_page.h"

namespace tandra::render {

struct WebPagePolicyCall {
    const Source& source;
    SourceRuntime& runtime;
    LiveRecord& live;
    const FrameSourceSets& sets;
    const SourcePassState& state;  // run-all, views, watched, extra views, no-refresh
    double canvas_rate = 60;
};

// Runs `update_web_page` for the source as its policy says.
void web_page_policy_step(const WebPagePolicyCall& call, const WebPageServices& services,
                          RenderStats& stats);

// Whether the page counts as shown this frame.
bool web_page_shown(const WebPagePolicyCall& call, bool off_air_full, PageClock::time_point now);

}  // namespace tandra::render
