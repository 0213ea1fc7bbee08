#pragma once
// Text layers drawn by the text engine. The layout of a text layer writes the font, size, box
// and extras of its text into the job's layout key with `text_layout_key`; the text, the reveal
// and the typing source come from the job itself.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "base/error.h"
#include "render/lettering/text/text_job.h"
#include "render/lettering/text/text_pictures.h"
#include "render/lettering/text_engine/text_engine.h"
#include "render/lettering/text_engine/text_spec.h"

namespace tandra::render {

// Every field of the text spec but its text, reveal and owner, in one comparable text.
std::string text_layout_key(const TextSpec& spec);

// The text spec a job stands for; a layout key not written by `text_layout_key` is an error.
std::expected<TextSpec, Error> text_spec_of_job(const TextJob& job);

// The job's picture within `largest_side` (the size it stands for in `asked`); a job whose spec
// cannot be read draws one transparent pixel. The engine keeps no picture afterwards: the text
// layers keep their own textures.
TextBitmap draw_text_job(TextEngine& engine, const TextJob& job, uint32_t largest_side);

// The text layers' rasteriser over an engine it shares.
std::function<TextBitmap(const TextJob&, uint32_t)> text_job_rasterizer(
    std::shared_ptr<TextEngine> engine);

}  // namespace tandra::render
