#pragma once
// The source pass's step for a browser source on the renderer's card: its show and hide policy
// and its page kept in step, the page's memory frames uploaded into the source's picture.

#include <functional>
#include <span>

#include "render/frame/source_pass/update_sources.h"
#include "render/sources/live/live_pictures.h"
#include "render/sources/web_pages/update_web_page.h"

namespace tandra::render {

struct WebPageStepKit {
    web::PageEngine& engine;
    const LivePictureContext& context;
    double canvas_rate = 60;
    std::function<void(const Uuid& source, std::span<const float> stereo)> sound = {};
    // The frame's instant; steady clock when empty.
    std::function<PageClock::time_point()> clock = {};
    // Where the renderer's running pages are found while they run; none: nowhere.
    std::shared_ptr<web::PageRegistry> running_pages = {};
};

void web_page_source_step(SourceStepCall& call, const Source& source, const WebPageStepKit& kit);

}  // namespace tandra::render
