#pragma once
// A text or timer source's settings as the text engine draws them: the text it shows now, and
// its font, size, weight, alignment and fitting box at a canvas's reference height. Sizes in the
// settings are fractions of that height; the text spec holds pixels and tenths of a pixel.

#include <cstdint>
#include <string>

#include "base/clock.h"

#include "model/records/sources/source.h"
#include "render/lettering/text/text_job.h"
#include "render/lettering/text/text_pictures.h"
#include "render/lettering/text_engine/text_engine.h"
#include "render/lettering/text_engine/text_spec.h"

namespace tandra::render {

// The text the source shows at `now_ms`: a timer's time, else its "text" (empty when that is
// missing or not a text), with its tokens filled from this thread's text variables (the frame's
// pinned snapshot, else the process's) when it holds a brace.
std::string source_display_text(const Source& source, int64_t now_ms);

// Never fails: a missing or mistyped setting takes its default ("Inter", 6 % of the height,
// weight 600, left, no box).
TextSpec text_style_for_source(const Source& source, double reference_height, int64_t now_ms);

// The text job of a text layer: its text and its layout key, at the reference height; the reveal
// is left for the reveal step.
TextJob text_job_for_source(const Source& source, uint32_t reference_height, int64_t now_ms);

// Paints the source's effects into its drawn letters (white, their coverage in alpha): the fill
// through the letters, else their colour; the outline behind them; the background under all.
void paint_text_effects(const Source& source, const TextJob& job, TextBitmap& bitmap);

// The text layers' layout (timers read `clock`, which outlives the services), the painting of
// their effects, and their rasteriser over one engine with `options`, made on the first text
// drawn: on the thread that draws, and only once text is shown.
TextServices text_engine_services(TextEngineOptions options, const Clock& clock = system_clock());

}  // namespace tandra::render
