#pragma once
// Reports added up over a longer period: each reader of the renderer's report takes what was
// counted since anyone last took it, so a reader that looks once a minute adds up every report
// taken meanwhile to see the whole minute.

#include "render/frame/statistics/render_report.h"

namespace tandra::render {

// Adds `report` to `tally`: windows, frames, waits and times add up (a label's or a source's
// times by label or id, the busiest first); a source's figures add up by name, but for its
// worst times ("..._max...") which keep the larger, and its name, detail and texts are the
// latest.
void add_to_tally(RenderReport& tally, const RenderReport& report);

}  // namespace tandra::render
