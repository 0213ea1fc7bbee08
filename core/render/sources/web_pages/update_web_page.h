#pragma once
// One browser source's web page kept in step with the frame, once a frame for each browser
// source the frame needs: the page opened from the source's settings (and opened again when one
// it was opened with changes), its pictures' road chosen (shared textures or memory), its pace
// and its off-air and watched flags told, its sound handed on, its error kept as the source's
// status with a growing wait after failures, and its newest frame taken into the source's
// picture. Render thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "model/records/sources/source.h"
#include "render/card/shared_slots/shared_slot_set.h"
#include "render/frame/source_pass/render_stats.h"
#include "render/frame/source_pass/source_pass_state.h"
#include "render/sources/live/live_record.h"
#include "render/sources/web_pages/page_memory_latch.h"
#include "render/sources/web_pages/page_uploads.h"
#include "render/sources/web_pages/web_page_part.h"
#include "web/page_link.h"
#include "web/page_registry.h"

namespace tandra::render {

// The process's switches as the step reads them (tests give their own).
struct WebPageSwitches {
    std::optional<std::string> memory_reason;  // every page through memory, and why
    bool paced = true;
    bool off_air_full = false;  // pages that are not shown are never off air
};

// TANDRA_WEB_CPU and TANDRA_WEB_GPU as they are now, the other two as first read.
WebPageSwitches web_page_switches_now();

struct WebPageServices {
    web::PageEngine& engine;
    PagePictureUploads& uploads;
    PageMemoryLatch& latch;
    WebPageSwitches switches;
    // Makes the slot set of a page of this size; none: this renderer shares no textures.
    std::function<Result<SharedSlotSet>(uint32_t width, uint32_t height)> make_slots = {};
    // Hands the page's sound to the audio engine as the source's; none: the sound is dropped.
    std::function<void(const Uuid& source, std::span<const float> stereo)> sound = {};
    std::function<void(std::string_view line)> log = {};  // standard error when empty
    // The frame's instant, for the waits and the once-a-second intake; steady clock when empty.
    std::function<PageClock::time_point()> clock = {};
    // Where the renderer's running pages are found by source id while they run; none: nowhere.
    std::shared_ptr<web::PageRegistry> running_pages = {};
};

struct WebPageFrameCall {
    const Source& source;
    SourceRuntime& runtime;
    LiveRecord& live;  // the source's picture and status text
    bool shown = false;
    double canvas_rate = 60;  // frames a second
    const SourceIds& watched;
    RenderStats& stats;
};

void update_web_page(const WebPageFrameCall& call, const WebPageServices& services);

// The page's frame interval in nanoseconds for the canvas rate and the source's own pace; 0
// unpaced.
uint64_t page_frame_interval_ns(const Source& source, double canvas_rate, bool paced);

// The wait before the next open after `failures` failures in a row: 60 s doubling, at most 600.
std::chrono::seconds page_retry_wait(uint32_t failures);

// Closes the page (the rest of the part stays) and drops the source's picture.
void close_web_page(WebPagePart& part, LiveRecord& live);

}  // namespace tandra::render
