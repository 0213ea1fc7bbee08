#pragma once
// The picture of one source alone in a buffer the front end owns: the inspector's thumbnails,
// among them each effect's preview drawn as if the source's current effect were left out and that
// effect added. Drawn by the program's renderer on a private copy of the collection, fitted into
// the asked size and centred on transparent black, straight-alpha RGBA.

#include <cstdint>
#include <optional>

#include "base/uuid.h"
#include "clock/clock_shared.h"
#include "render/frame/node_preview/node_preview.h"

namespace tandra {

// What the picture changes of the source: a filter added for it and one of its filters left out.
struct PictureOverride {
    std::optional<render::PreviewAddedFilter> added;
    std::optional<Uuid> left_out;
};

// {"type_id", "props", "without"}, every member optional. Text that is not JSON, "props" that is
// not a property bag (read only beside a "type_id" text) and a "without" text that is not an id
// are refused (none); JSON that is not an object, a "type_id" or "without" of another kind, a
// null text and text that is not UTF-8 change nothing.
std::optional<PictureOverride> read_picture_override(const char* text);

inline constexpr int32_t picture_written = 0;
inline constexpr int32_t picture_refused = -1;      // bad arguments, or nothing to draw
inline constexpr int32_t picture_no_renderer = -2;  // no collection shown, or no renderer made
inline constexpr int32_t picture_failed = -3;       // the drawing failed

// Writes width x height x 4 bytes into `out` only on success; `out_len` was checked by the
// caller. -1 when the collection has no main canvas or no such source.
int32_t source_picture_answer(clock::ClockShared& shared, const Uuid& source,
                              const PictureOverride& change, uint32_t width, uint32_t height,
                              uint8_t* out, int64_t unix_ms);

}  // namespace tandra
