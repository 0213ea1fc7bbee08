#pragma once
// What each clip-wall operation does to the wall's state. Every operation is a pure function of
// the settings (with the current state), the frame the wall is laid out in and the time; the
// edit command bus stores the result in "wall_state".

#include <cstdint>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "model/records/scenes/canvas.h"
#include "model/records/sources/clip_wall_op.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "model/clip_wall/clip_wall_state.h"
#include "model/records/values/property_value.h"
#include "model/records/sources/source.h"

namespace tandra {

// The state after `op`. width, height and pixels_per_unit lay the grid out as the renderer
// does, so that a tile's copy is the one the viewer sees nearest the middle. Never fails: an
// operation that does not apply leaves the state as it was. SetFolder changes no state; its
// caller sets "folder" itself.
WallState apply_wall_op(const ClipWallSettings& settings, const ClipWallOp& op, double width,
                        double height, double pixels_per_unit, int64_t now_ms);

// The frame a wall is laid out in: its "size" setting when set, else the canvas's aspect by 1,
// with the canvas's reference height as pixels per unit (16/9 and 1080 without a canvas, or for
// a canvas without height).
struct WallLayoutFrame {
    double width = 16.0 / 9.0;
    double height = 1;
    double pixels_per_unit = 1080;
    friend bool operator==(const WallLayoutFrame&, const WallLayoutFrame&) = default;
};
WallLayoutFrame wall_layout_frame(const ClipWallSettings& settings, const Canvas* main_canvas);

// What "wall_state" is to hold after an operation: none when the state is the empty one (the
// property is then removed), else the opaque value of its JSON. The caller writes nothing when
// the new state equals the old.
std::optional<Value> wall_state_value(const WallState& state);

// The scenes and sources a clip wall's tiles show, in ascending tile order; empty for any
// source that is not a clip wall.
std::vector<Uuid> wall_shown_nodes(const Source& node);

}  // namespace tandra
