#include "render/sources/web_pages/update_web_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "model/records/values/property_bag.h"
#include "render/card/upload_checks/upload_checks.h"
#include "render/sources/browser_settings/browser_settings.h"
#include "render/sources/decoded_frames/auto_key_sampling.h"
#include "render/sources/page_switches/page_switches.h"

namespace tandra::render {

WebPageSwitches web_page_switches_now() {
    WebPageSwitches switches;
    if (const std::optional<std::string_view> reason = memory_road_reason()) {
        switches.memory_reason = std::string(*reason);
    }
    switches.paced = web_pace_enabled();
    switches.off_air_full = off_air_pages_full();
    return switches;
}

uint64_t page_frame_interval_ns(const Source& source, double canvas_rate, bool paced) {
    if (!paced) {
        return 0;
    }
    const PagePace pace = read_page_pace(source);
    double rate = canvas_rate;
    if (pace.custom && pace.fps >= 1) {
        rate = std::min(pace.fps, canvas_rate);
    }
    if (!(rate > 0)) {
        return 0;
    }
    const double interval = 1e9 / rate;
    // 2^64 as a double: anything at or above it does not fit.
    if (interval >= 18446744073709551616.0) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(interval);
}

std::chrono::seconds page_retry_wait(uint32_t failures) {
    const uint32_t doublings = std::min<uint32_t>(failures, 8);
    return std::chrono::seconds(std::min<int64_t>(int64_t{60} << doublings, 600));
}

void close_web_page(WebPagePart& part, LiveRecord& live) {
    part.opened.reset();
    live.picture.reset();
    live.current = std::monostate{};
}

namespace {

void write_page_line(const WebPageServices& services, const std::string& line) {
    if (services.log) {
        services.log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

PageClock::time_point page_clock_now(const WebPageServices& services) {
    return services.clock ? services.clock() : PageClock::now();
}

std::string quoted_name(const Source& source) {
    return "\"" + std::string(source.name.text()) + "\"";
}

void note_failure(WebPagePart& part, PageClock::time_point now) {
    part.retry_at = now + page_retry_wait(part.failures);
    if (part.failures != std::numeric_limits<uint32_t>::max()) {
        ++part.failures;
    }
}

std::optional<std::string> profile_for(const Source& source) {
    const Value* privacy = find_property(source.props, "private");
    const bool* is_private = privacy != nullptr ? std::get_if<bool>(privacy) : nullptr;
    if (is_private != nullptr && *is_private) {
        return std::nullopt;
    }
    return uuid_text(source.id);
}

web::PageRequest request_of(const BrowserSettings& settings) {
    return {settings.url,   settings.css,         settings.width,           settings.height,
            settings.audio, settings.allow_media, settings.allow_local_apps};
}

// Opens the page on the road its switches allow; false when it could not be opened.
bool open_web_page(const WebPageFrameCall& call, const WebPageServices& services, WebPagePart& part,
                   const BrowserSettings& settings, const std::optional<std::string>& profile,
                   PageClock::time_point now) {
    std::optional<std::string> memory_reason = services.switches.memory_reason;
    if (!memory_reason) {
        memory_reason = services.latch.reason();
    }
    std::optional<SharedSlotSet> slots;
    if (memory_reason) {
        write_page_line(services, "web page " + quoted_name(call.source) +
                                      ": pictures go through memory (" + *memory_reason + ")");
    } else {
        const uint32_t width = std::clamp<uint32_t>(settings.width, 16, 7680);
        const uint32_t height = std::clamp<uint32_t>(settings.height, 16, 4320);
        Result<SharedSlotSet> made = services.make_slots
                                         ? services.make_slots(width, height)
                                         : fail(std::string(not_on_direct3d12_text));
        if (made) {
            slots = *made;
        } else {
            write_page_line(services, "web page " + quoted_name(call.source) +
                                          ": pictures go through memory (the renderer can't share "
                                          "textures: " +
                                          made.error().message + ")");
        }
    }
    std::optional<web::PageSlotHandles> handles;
    if (slots) {
        handles =
            web::PageSlotHandles{slots->texture_handles, slots->fence_handle, slots->adapter_luid};
    }
    Result<std::unique_ptr<web::PageHandle>> opened =
        services.engine.open_page(request_of(settings), handles, call.source.name.text(), profile);
    if (!opened || *opened == nullptr) {
        call.live.status =
            opened ? std::string("the web page did not open") : opened.error().message;
        note_failure(part, now);
        return false;
    }
    (*opened)->state().profile_present = profile.has_value();
    // The page this one replaces leaves the running pages before this one joins them.
    part.opened.reset();
    std::shared_ptr<web::WebPage> view = (*opened)->view();
    part.opened =
        OpenedWebPage{std::move(*opened), settings, profile.has_value(), slots, now, 0, {}, 0, 0};
    part.opened->registration.emplace(services.running_pages, call.source.id, view);
    ++part.openings;
    return true;
}

// A flag swapped in; the page is woken when it changed.
void store_flag(web::PageHandle& page, std::atomic<bool>& flag, bool value, bool wake) {
    if (flag.exchange(value) != value && wake) {
        page.wake_page();
    }
}

PictureAge age_since(PageClock::time_point made, PageClock::time_point now) {
    if (now <= made) {
        return {};
    }
    const auto age = std::chrono::duration_cast<std::chrono::nanoseconds>(now - made);
    return {static_cast<uint64_t>(age.count() / 1'000'000'000),
            static_cast<uint32_t>(age.count() % 1'000'000'000)};
}

// The rectangles of a partial upload, or none for the whole picture.
std::optional<std::vector<DamageRect>> changed_rects(const web::PageFrame& frame,
                                                     const OpenedWebPage& opened,
                                                     const LiveRecord& live) {
    if (!page_picture_fits(live, frame.width, frame.height) || opened.last_frame == 0) {
        return std::nullopt;
    }
    std::optional<std::vector<DamageRect>> rects;
    if (frame.number == opened.last_frame + 1) {
        if (frame.kind == web::PageFrameKind::memory_with_rects && frame.rect_count > 0) {
            rects = web_page_dirty_rects(frame);
        }
    } else if (const auto changes = opened.page->page_changes_since(opened.last_frame, frame.number,
                                                                    frame.width, frame.height)) {
        rects.emplace();
        for (const web::PageDirtyRect& r : *changes) {
            rects->push_back({r.x, r.y, r.width, r.height});
        }
    }
    const WebPageFrame view{frame.width, frame.height, *frame.pixels};
    return keep_valid_damage(std::move(rects), view);
}

void take_memory_frame(const WebPageFrameCall& call, const WebPageServices& services,
                       WebPagePart& part, const web::PageFrame& frame, PageClock::time_point now) {
    // The block comes from another process: a frame whose block is shorter than its size says
    // is dropped, and the last picture stays.
    if (!frame.pixels ||
        !page_frame_complete(WebPageFrame{frame.width, frame.height, *frame.pixels})) {
        return;
    }
    OpenedWebPage& opened = *part.opened;
    const std::optional<std::vector<DamageRect>> rects = changed_rects(frame, opened, call.live);
    opened.last_frame = frame.number;
    part.last_intake = now;
    ++part.intake_count;
    if (now - opened.opened_at >= std::chrono::seconds(600)) {
        part.failures = 0;
    }
    // The intake's own times are the card work's and the frame's age, on the clock the page
    // stamps its frames with.
    const PageClock::time_point start = PageClock::now();
    uint64_t bytes = 0;
    if (rects) {
        services.uploads.upload_rects(call.live, frame, *rects);
        bytes = damage_upload_bytes(*rects);
    } else {
        services.uploads.upload_whole(call.live, frame);
        bytes = frame.pixels->size();
    }
    const PageClock::time_point done = PageClock::now();
    // Filters keyed on "auto" take their key colour from the frame's border, once a second.
    const KeyPixels rgba = [&frame] {
        auto swapped = std::make_shared<std::vector<uint8_t>>(*frame.pixels);
        for (size_t i = 0; i + 3 < swapped->size(); i += 4) {
            std::swap((*swapped)[i], (*swapped)[i + 2]);
        }
        return std::shared_ptr<const std::vector<uint8_t>>(std::move(swapped));
    };
    if (sample_auto_key(part.auto_key, call.source.filters, rgba, frame.width, frame.height, now)) {
        call.live.auto_key = part.auto_key.key;
    }
    record_page_intake(call.stats, call.source.id, call.source.name.text(), false, bytes, start,
                       age_since(frame.made, done), done);
}

}  // namespace

void update_web_page(const WebPageFrameCall& call, const WebPageServices& services) {
    WebPagePart& part = web_page_part(call.runtime);
    const PageClock::time_point now = page_clock_now(services);
    part.shown = call.shown;

    // Settings.
    const std::expected<BrowserSettings, std::string> settings = read_browser_settings(call.source);
    if (!settings) {
        close_web_page(part, call.live);
        call.live.status = settings.error();
        return;
    }
    // The page is kept while it was opened with these settings and profile. A page waiting to
    // be opened again after a failure is one with the settings last asked for: a change there
    // opens the new page at once too.
    const std::optional<std::string> profile = profile_for(call.source);
    const bool changed =
        part.asked && (part.asked->first != *settings || part.asked->second != profile.has_value());
    part.asked.emplace(*settings, profile.has_value());
    if (changed) {
        close_web_page(part, call.live);
        part.retry_at.reset();
        part.failures = 0;
    }
    if (!part.opened) {
        // Wait.
        if (part.retry_at && now < *part.retry_at) {
            return;
        }
        // Open.
        if (!open_web_page(call, services, part, *settings, profile, now)) {
            return;
        }
    }
    web::PageHandle& page = *part.opened->page;
    web::PageState& state = page.state();

    // Ended.
    if (state.ended.load()) {
        const std::optional<std::string> error = page.page_error();
        if (state.ended_on_gpu.load() &&
            services.latch.latch(quoted_name(call.source) +
                                 " ended on the graphics card path earlier")) {
            write_page_line(services,
                            "web pages: through memory from now on: " + quoted_name(call.source) +
                                " ended on the graphics card path (" + error.value_or("") + ")");
        }
        call.live.status = error;
        close_web_page(part, call.live);
        note_failure(part, now);
        return;
    }

    // Reload, when one was asked for through the page's entry among the running pages.
    if (page.view()->take_reload_ask()) {
        page.reload_page();
    }

    // Pacing.
    const uint64_t interval =
        page_frame_interval_ns(call.source, call.canvas_rate, services.switches.paced);
    if (state.frame_interval_ns.exchange(interval) != interval) {
        page.wake_page();
    }
    // Off air and watched.
    const bool watched = call.watched.contains(call.source.id);
    store_flag(page, state.off_air, !call.shown && !services.switches.off_air_full && !watched,
               true);
    store_flag(page, state.watched, watched, false);

    // Status, sound, name.
    call.live.status = page.page_error();
    if (settings->audio) {
        const std::vector<float> samples = page.take_page_sound();
        if (!samples.empty() && services.sound) {
            services.sound(call.source.id, samples);
        }
    }
    if (part.name_copy != call.source.name.text()) {
        part.name_copy = std::string(call.source.name.text());
    }

    // Newest frame: a source not shown refreshes at most once a second, and not at all
    // while its page is hidden.
    const std::optional<web::PageFrame> frame = page.page_latest_frame();
    if (!frame || frame->number == part.opened->last_frame) {
        return;
    }
    const bool due = call.shown || !call.live.picture ||
                     (!state.hidden.load() &&
                      (!part.last_intake || now - *part.last_intake >= std::chrono::seconds(1)));
    if (!due) {
        return;
    }
    part.opened->looked_at = frame->number;
    // A memory frame. Slot frames need the page's shared textures, which only a renderer
    // that shares textures makes; the page paints into memory otherwise.
    if (frame->kind != web::PageFrameKind::slot) {
        take_memory_frame(call, services, part, *frame, now);
    }
}

}  // namespace tandra::render
