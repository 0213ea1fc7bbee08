#include "render/sources/web_pages/web_page_policy.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "render/sources/browser_settings/browser_settings.h"

namespace tandra::render {

namespace {

void write_policy_line(const WebPageServices& services, const std::string& line) {
    if (services.log) {
        services.log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

PageClock::time_point policy_clock_now(const WebPageServices& services) {
    return services.clock ? services.clock() : PageClock::now();
}

void swap_page_flag(web::PageHandle& page, std::atomic<bool>& flag, bool value) {
    if (flag.exchange(value) != value) {
        page.wake_page();
    }
}

}  // namespace

bool web_page_shown(const WebPagePolicyCall& call, bool off_air_full, PageClock::time_point now) {
    if (call.state.run_all || off_air_full || source_shown(call.sets, call.source.id)) {
        return true;
    }
    // A single-source view drew it less than a second ago.
    const auto viewed = call.state.source_view_times.find(call.source.id);
    return viewed != call.state.source_view_times.end() &&
           now - viewed->second < std::chrono::seconds(1);
}

void web_page_policy_step(const WebPagePolicyCall& call, const WebPageServices& services,
                          RenderStats& stats) {
    WebPagePart& part = web_page_part(call.runtime);
    const PageClock::time_point now = policy_clock_now(services);
    const bool shown = web_page_shown(call, services.switches.off_air_full, now);
    const bool watched = call.state.watched.contains(call.source.id);
    const bool open_before = part.opened.has_value();
    const uint64_t opening_before = part.openings;
    const bool shuts_down = page_shuts_down_when_hidden(call.source);

    if (!shown && !watched && shuts_down) {
        if (!part.hidden_since) {
            part.hidden_since = now;
        }
        if (part.opened && now - *part.hidden_since < std::chrono::seconds(2)) {
            update_web_page({call.source, call.runtime, call.live, false, call.canvas_rate,
                             call.state.watched, stats},
                            services);
        } else {
            if (part.opened) {
                part.opened.reset();
                write_policy_line(services, "web: \"" + std::string(call.source.name.text()) +
                                                "\" hidden: shut down until it shows again (Shut "
                                                "down when hidden)");
            }
            call.runtime.shared_frame.reset();
            call.live.status.reset();
            part.retry_at.reset();
        }
    } else {
        part.hidden_since.reset();
        update_web_page({call.source, call.runtime, call.live, shown, call.canvas_rate,
                         call.state.watched, stats},
                        services);
    }

    if (!part.opened) {
        return;
    }
    web::PageHandle& page = *part.opened->page;
    const bool keeps_running = page_keeps_running_hidden(call.source);
    // A page that has neither said what is wrong nor shown a picture yet keeps loading.
    const bool waiting_first = !call.live.status && !call.live.picture;
    swap_page_flag(page, page.state().hidden,
                   !(shown || watched || keeps_running || waiting_first));
    swap_page_flag(page, page.state().hidden_for_restart,
                   hidden_policy(call.source) == HiddenPolicy::ShutDown);

    if (!call.state.extra_views.empty() || call.state.no_refresh) {
        return;
    }
    bool came_on_air = false;
    if (call.sets.program.contains(call.source.id)) {
        came_on_air = !part.was_on_air;
        part.was_on_air = true;
    } else {
        const bool in_other_views = call.sets.other_views.contains(call.source.id);
        came_on_air = in_other_views && !part.was_on_air;
        part.was_on_air = in_other_views;
    }
    // Only a page that was open before this frame's step and is the same page after it.
    if (came_on_air && open_before && part.openings == opening_before &&
        page_refreshes_when_shown(call.source)) {
        page.reload_page();
        ++part.reload_count;
        write_policy_line(services, "web: \"" + std::string(call.source.name.text()) +
                                        "\" came on air: refreshing it (Refresh when shown)");
    }
}

}  // namespace tandra::render
