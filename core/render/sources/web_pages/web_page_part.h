#pragma once
// What a browser source's runtime keeps of its web page from frame to frame: the open page with
// what it was opened with, the pictures taken, the wait after failures, and the show and hide
// policy's own memory. Closing the page keeps the rest.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/card/shared_slots/shared_slot_set.h"
#include "render/frame/source_pass/source_runtime.h"
#include "render/sources/browser_settings/browser_settings.h"
#include "render/sources/decoded_frames/auto_key_sampling.h"
#include "web/page_link.h"
#include "web/page_registry.h"

namespace tandra::render {

using PageClock = std::chrono::steady_clock;

struct OpenedWebPage {
    std::unique_ptr<web::PageHandle> page;
    BrowserSettings settings;  // size, switches, address and style it was opened with
    bool with_profile = false;
    std::optional<SharedSlotSet> slots;
    PageClock::time_point opened_at{};
    uint64_t last_frame = 0;  // the number of the last frame taken; 0 for none yet
    // The page's entry among the renderer's running pages, gone before the page is closed.
    std::optional<web::PageRegistration> registration;
    // The number of the newest frame the step looked at, taken or refused, and of the one the
    // last drawing of the program showed: the page painted since when its newest differs.
    uint64_t looked_at = 0;
    uint64_t drawn = 0;
};

struct WebPagePart final : SourceKindPart {
    std::optional<OpenedWebPage> opened;
    uint64_t openings = 0;  // pages opened so far: tells one page from the next
    // The settings and whether a profile was wanted, as last read.
    std::optional<std::pair<BrowserSettings, bool>> asked;
    bool shown = false;  // in the frame last stepped
    std::optional<PageClock::time_point> last_intake;
    uint64_t intake_count = 0;
    uint64_t slot_intake_count = 0;
    std::optional<PageClock::time_point> retry_at;  // no page opens before it
    uint32_t failures = 0;                          // in a row; saturates
    std::optional<web::PageStillCopy> still;
    AutoKeySample auto_key;  // the border analysis of its frames
    std::string name_copy;
    // The show and hide policy's.
    std::optional<PageClock::time_point> hidden_since;
    bool was_on_air = false;
    uint64_t reload_count = 0;
};

// The runtime's page part, made the first time.
WebPagePart& web_page_part(SourceRuntime& runtime);

// For each open page shown in the frame last stepped that painted since the program was last
// drawn, its count of frames not drawn yet: the renderer's first pending-work table. A page that
// painted nothing adds nothing, so a still page leaves the renderer idle.
std::vector<uint32_t> undrawn_page_paints(const SourceRuntimes& runtimes);

// The program was drawn with the pages' pictures as the last step left them.
void note_page_pictures_drawn(SourceRuntimes& runtimes);

// An open page shown in the frame last stepped takes its sound into the mixer: its step hands the
// sound on, so it runs every tick whether or not anything is drawn.
bool page_sound_on_show(const SourceRuntimes& runtimes);

}  // namespace tandra::render
